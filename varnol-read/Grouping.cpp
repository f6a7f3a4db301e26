/*
 * Finds records that sit under two or more file names. The paths are first expanded into a list of
 * files, and folders are searched recursively for regular "*.dev" files. Each file is then read
 * and parsed. Files that cannot be read or parsed, and folders whose search fails, go into the
 * rejected list. The remaining files are bucketed by their exact record bytes, and only buckets
 * with at least two distinct base names become groups. Groups are sorted so the output does not
 * depend on hash order.
 */
#include "varnol-read/Grouping.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "devicefile/DeviceFileText.h"
#include "varnol-read/Platform.h"

namespace {

namespace fs = std::filesystem;

// Both separators are accepted, so "a/b\\x.dev" gives "x.dev".
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> FilesToRead(const std::vector<std::string>& paths,
                                     std::vector<FileReport>& rejected) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code error;
        const fs::path native = PathFromUtf8(path);
        // "-" and anything that is not a folder, including a path that does not exist, are passed
        // on unchanged. Reading them later reports the failure.
        if (path == "-" || !fs::is_directory(native, error)) {
            files.push_back(path);
            continue;
        }
        fs::recursive_directory_iterator entries(
            native, fs::directory_options::skip_permission_denied, error);
        // The first error from the iterator or from is_regular_file ends that folder's search.
        // Files found before it are still read, and the folder is also reported as rejected.
        for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
            // The extension is compared exactly, so "X.DEV" is not picked up.
            if (entries->path().extension() == ".dev" && entries->is_regular_file(error)) {
                files.push_back(Utf8FromPath(entries->path()));
            }
        }
        if (error) {
            FileReport report;
            report.file = path;
            report.error = "cannot be searched: " + error.message();
            rejected.push_back(std::move(report));
        }
    }
    return files;
}

}  // namespace

Grouping GroupRecords(const std::vector<std::string>& paths) {
    Grouping grouping;
    const std::vector<std::string> files = FilesToRead(paths, grouping.rejected);

    std::unordered_map<std::string, std::vector<std::string>> namesByRecord;
    for (const std::string& file : files) {
        const FileContents contents = ReadFileContents(file);
        devicefile::TextReading reading;
        if (!contents.error) reading = devicefile::ReadDeviceFileText(contents.bytes);
        if (contents.error || reading.fault) {
            FileReport report;
            report.file = file;
            report.error = contents.error
                               ? *contents.error
                               : devicefile::DescribeFault(contents.bytes, *reading.fault);
            grouping.rejected.push_back(std::move(report));
            continue;
        }
        const hwinfo::DeviceInfoRecord& record = *reading.record;
        // The record's bytes serve as the map key, so only byte-identical records share a bucket.
        namesByRecord[std::string(record.begin(), record.end())].push_back(file);
    }

    for (auto& [key, names] : namesByRecord) {
        std::set<std::string> baseNames;
        for (const std::string& name : names) baseNames.insert(BaseName(name));
        // A file named twice, or the same name in two folders (a/x.dev and b/x.dev), counts once
        // and forms no group.
        if (baseNames.size() < 2) continue;
        RecordGroup group;
        std::copy(key.begin(), key.end(), group.record.begin());
        std::sort(names.begin(), names.end());
        group.names = std::move(names);
        group.strong = devicefile::DescribeRecord(group.record).strong;
        grouping.groups.push_back(std::move(group));
    }
    // Names are sorted within each group first, so comparing the name vectors orders the groups
    // deterministically.
    std::sort(grouping.groups.begin(), grouping.groups.end(),
              [](const RecordGroup& a, const RecordGroup& b) { return a.names < b.names; });
    return grouping;
}
