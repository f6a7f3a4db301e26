#pragma once

#include <nlohmann/json.hpp>

#include "devicefile/RecordComparison.h"
#include "varnol-read/FileReport.h"
#include "varnol-read/Grouping.h"

// The keys are a contract with the scripts and licence servers that read them.
nlohmann::ordered_json ReportJson(const FileReport& report);
nlohmann::ordered_json ComparisonJson(const FileReport& older, const FileReport& newer,
                                      const devicefile::Comparison& comparison);
nlohmann::ordered_json GroupJson(const RecordGroup& group);

// Names of files that are not UTF-8 come out with U+FFFD in place of the bytes that are not.
std::string Dump(const nlohmann::ordered_json& value);
