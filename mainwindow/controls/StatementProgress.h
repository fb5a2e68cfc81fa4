#pragma once
// StatementProgress lives with the application's shared windows, where the script windows
// reach it too.
#include "app/dialogs/StatementProgress.h"
