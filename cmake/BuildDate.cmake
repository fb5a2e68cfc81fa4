# Run by the build (cmake -P, target app_build_date) before the app library compiles: writes
# the day of the build into OUTPUT as the body of StartUp::BuiltOn(). The file is rewritten
# only when the day changed, so a build on the same day compiles and links nothing anew; the
# first build of a new day compiles that one small file and relinks what uses the library.
# SOURCE_DATE_EPOCH, when set, is the day (reproducible builds), as string(TIMESTAMP) reads it.
if(NOT OUTPUT)
  message(FATAL_ERROR "BuildDate.cmake needs -DOUTPUT=<file>")
endif()
string(TIMESTAMP _year "%Y")
string(TIMESTAMP _month "%m")
string(TIMESTAMP _day "%d")
# Leading zeros would make the numbers octal in C++.
string(REGEX REPLACE "^0" "" _month "${_month}")
string(REGEX REPLACE "^0" "" _day "${_day}")
file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY CONTENT [[
// Written by the build (cmake/BuildDate.cmake) on the day it ran.
#include "app/core/StartUp.h"

QDate StartUp::BuiltOn() { return QDate(@_year@, @_month@, @_day@); }
]])
