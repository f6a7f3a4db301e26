// varnol-read: reads, checks and compares the device files that Varnol writes.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "devicefile/RecordComparison.h"
#include "varnol-read/FileReport.h"
#include "varnol-read/Grouping.h"
#include "varnol-read/Output.h"
#include "varnol-read/Platform.h"

namespace {

// Exit statuses, matching the help footer.
constexpr int kAllWell = 0;
constexpr int kRejectedOrDifferent = 1;
constexpr int kUsage = 2;

int Show(const std::vector<std::string>& files, bool json) {
    std::vector<FileReport> reports;
    // Every file is read and reported even after one is rejected.
    for (const std::string& file : files) reports.push_back(ReadFileReport(file));
    PrintReports(reports, json, std::cout, std::cerr);
    const bool rejected = std::any_of(reports.begin(), reports.end(),
                                      [](const FileReport& report) { return report.error; });
    // One rejected file is enough for status 1.
    return rejected ? kRejectedOrDifferent : kAllWell;
}

int Compare(const std::string& olderFile, const std::string& newerFile, bool json) {
    // Both files are read before checking, so both rejections can be printed.
    const FileReport older = ReadFileReport(olderFile);
    const FileReport newer = ReadFileReport(newerFile);
    if (older.error || newer.error) {
        for (const FileReport* report : {&older, &newer}) {
            if (report->error) PrintRejection(*report, std::cerr);
        }
        return kRejectedOrDifferent;
    }
    // Records are dereferenced only once neither report has an error.
    const devicefile::Comparison comparison =
        devicefile::CompareRecords(*older.record, *newer.record);
    PrintComparison(older, newer, comparison, json, std::cout);
    // Same-disk, same-processor and different all count as differing and give status 1.
    return comparison.verdict == devicefile::Verdict::Identical ? kAllWell : kRejectedOrDifferent;
}

int Group(const std::vector<std::string>& paths, bool json) {
    const Grouping grouping = GroupRecords(paths);
    PrintGroups(grouping, json, std::cout, std::cerr);
    // Status depends only on rejected files, not on whether any records were grouped.
    return grouping.rejected.empty() ? kAllWell : kRejectedOrDifferent;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Reads, checks and compares the device files (<MAC>.dev) that Varnol writes.",
                 "varnol-read");
    app.set_version_flag("--version", "varnol-read " VARNOL_VERSION);
    app.footer(
        "Exit status: 0 when all went well, 1 when a file was rejected or the compared records "
        "differ, 2 on a usage error. A FILE of - is standard input.");
    // One json flag is bound at top level and in both subcommands, so --json sets it wherever it
    // appears.
    bool json = false;
    app.add_flag("--json", json, "Print JSON for scripts instead of text for people");
    std::vector<std::string> files;
    app.add_option("FILE", files, "Device files to read and check");

    CLI::App* compare = app.add_subcommand(
        "compare", "Compare two device files: identical, same-disk, same-processor or different");
    std::string olderFile, newerFile;
    compare->add_option("OLD", olderFile, "The earlier device file")->required();
    compare->add_option("NEW", newerFile, "The later device file")->required();
    compare->add_flag("--json", json, "Print JSON");

    CLI::App* group =
        app.add_subcommand("group", "List the records that occur under more than one file name");
    std::vector<std::string> paths;
    group->add_option("PATH", paths, "Device files, and folders searched for *.dev")->required();
    group->add_flag("--json", json, "Print JSON");
    // No subcommand means reading FILE arguments; more than one is refused.
    app.require_subcommand(0, 1);

    std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    // Drops the program name.
    if (!arguments.empty()) arguments.erase(arguments.begin());
    // CLI11 parses a vector of arguments in reverse order, last element first.
    std::reverse(arguments.begin(), arguments.end());
    try {
        app.parse(arguments);
        if (app.got_subcommand(compare)) return Compare(olderFile, newerFile, json);
        if (app.got_subcommand(group)) return Group(paths, json);
        // Without a subcommand at least one FILE is needed; throwing here sends the usage error
        // through app.exit.
        if (files.empty()) throw CLI::RequiredError("FILE");
    } catch (const CLI::ParseError& error) {
        // app.exit prints the message and gives 0 for help and version requests, which stay
        // success; every other parse error becomes status 2.
        const int status = app.exit(error);
        return status == 0 ? kAllWell : kUsage;
    }
    return Show(files, json);
}
