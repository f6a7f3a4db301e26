#pragma once

#include <ostream>
#include <vector>

#include "devicefile/RecordComparison.h"
#include "varnol-read/FileReport.h"
#include "varnol-read/Grouping.h"

// Facts go to out; warnings and rejections of the form for people go to err. The JSON form
// carries them inside its objects instead.
void PrintReports(const std::vector<FileReport>& reports, bool json, std::ostream& out,
                  std::ostream& err);
void PrintComparison(const FileReport& older, const FileReport& newer,
                     const devicefile::Comparison& comparison, bool json, std::ostream& out);
void PrintGroups(const Grouping& grouping, bool json, std::ostream& out, std::ostream& err);
// "varnol-read: FILE: error" for a file that was rejected.
void PrintRejection(const FileReport& report, std::ostream& err);
