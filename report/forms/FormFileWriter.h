#pragma once
// FormFileWriter: writes a report as a report form file (".dvf"): INI text in the
// settings store with a record "report" for the header, "section" and "section" N for the
// data sections, and per page "pg" P, "pg" P ".elements" and one record "pg" P "." k per
// element ("pg" P "." k "." i ... for the members of groups).
//
// The all-keys switch writes every key; off, a key holding the reader's default is left out.
// One page asked for alone is written as page 1, the page number the reader starts from.
//
// Saving goes through the settings file store: Windows-1252, CR LF, a temporary file that
// replaces the old one only when it is whole, so a failed save keeps the old file. Nothing
// is deleted besides. Characters that Windows-1252 cannot hold are written as "?" and
// counted for the caller.

#include <QString>
#include <memory>

class ReportFont;
class SettingsStore;
class ReportItem;
struct FormReportData;

namespace FormFileWriter {

struct SaveResult {
    bool ok = false;
    QString message;              // why the save failed; empty on success
    qint64 lostCharacters = 0;    // characters written as "?"
};

// The folder picture files are collected into, set by every save with the all-keys switch.
QString PictureFolder();

// The number form of millimetre values: the value unchanged.
double Data_Format_MM(double value);

// Writes the report into the file: all pages for page number 0, else that page alone.
SaveResult ReportAsTextFile(const QString& filePath, const FormReportData& report, qint64 pageNumber, bool allKeys);

// Writes the records of the report into the store (no saving).
void ReportWriteToSettings(SettingsStore* store, const FormReportData& report, qint64 pageNumber, bool allKeys);

// One element's record: the common keys, then those of its kind. The record is the element
// list's name up to its first ".", ".", and the position.
void DataFromElement(SettingsStore* store, const ReportItem* element, const QString& listName,
                     const QString& position, bool allKeys);
void DataFromFont(SettingsStore* store, const ReportFont* font, const QString& record, bool allKeys);

// The characters of the store's section names, keys and values that Windows-1252 cannot
// hold.
qint64 CountLostCharacters(SettingsStore* store);

}  // namespace FormFileWriter
