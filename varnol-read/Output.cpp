/*
 * Prints reports, comparisons and record groups, either as plain text or as the JSON objects from
 * JsonOutput. In text mode, facts go to out while warnings and rejections go to err, each prefixed
 * with "varnol-read:" and the file name. Blocks in out are separated by one blank line. The text
 * helpers build one value per labelled line, and Line aligns the values into a column. In JSON
 * mode a whole list is printed as one array, and rejected reports appear in it with their error
 * rather than on err. Group rejections are the exception and always go to err.
 */
#include "varnol-read/Output.h"

#include <cstdio>

#include "varnol-read/JsonOutput.h"
#include "varnol-read/Text.h"

namespace {

// Eight uppercase hex digits, for example 42 gives "0x0000002A". Sixteen characters hold the ten
// printed plus the terminator.
std::string HexWord(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Labels are padded to 12 characters, so every value starts at column 14. "MAC" gets 9 spaces; a
// label of 12 or more characters gets one.
void Line(std::ostream& out, std::string_view label, const std::string& value) {
    out << "  " << label << std::string(label.size() < 12 ? 12 - label.size() : 1, ' ') << value
        << '\n';
}

std::string Vendors(const devicefile::ProcessorFacts& facts) {
    std::string text =
        "class " + std::to_string(facts.processorClass) + ", vendor " +
        Quoted(std::string_view(facts.vendorPrefix.data(), facts.vendorPrefix.size()));
    // An empty vendor list means no known vendor matched the recorded prefix.
    if (facts.vendors.empty()) return text + ": no known vendor's string begins so";
    text += ": ";
    for (std::size_t i = 0; i < facts.vendors.size(); ++i) {
        if (i > 0) text += ", ";
        text += Quoted(facts.vendors[i].identification) + " (" +
                std::string(facts.vendors[i].name) + ")";
    }
    return text;
}

std::string Features(const devicefile::ProcessorFacts& facts) {
    std::string text = HexWord(facts.features);
    // Listed names come first, then each reserved bit as "bit" and its number, for example "
    // bit30".
    if (facts.featureNames.empty() && facts.reservedFeatureBits.empty()) return text + ": none";
    text += ":";
    for (std::string_view name : facts.featureNames) {
        text += ' ';
        text += name;
    }
    for (int bit : facts.reservedFeatureBits) {
        text += " bit";
        text += std::to_string(bit);
    }
    return text;
}

std::string Roads(const devicefile::DiskFacts& facts) {
    if (facts.roads.empty()) return "none";
    std::string text;
    for (devicefile::DiskRoad road : facts.roads) {
        if (!text.empty()) text += ", ";
        text += RoadName(road);
        // Heads and sectors per track are dereferenced whenever this road is listed, so they must
        // be set for it.
        if (road == devicefile::DiskRoad::AtaIdentify) {
            text += " (" + std::to_string(*facts.heads) + " heads, " +
                    std::to_string(*facts.sectorsPerTrack) + " sectors per track)";
        } else if (road == devicefile::DiskRoad::StorageDescriptor) {
            // Skips the first four additional bytes, so this road needs at least four of them.
            text +=
                " (geometry bytes " + Hex(std::span(facts.additionalBytes).subspan(4), true) + ")";
        }
    }
    return text;
}

void PrintFacts(const FileReport& report, std::ostream& out) {
    const devicefile::RecordFacts& facts = report.facts;
    out << report.file << ": " << (facts.strong ? "strong" : "weak") << '\n';
    Line(out, "MAC", report.mac ? *report.mac : "(not in the name)");
    Line(out, "text", report.exact ? "exact" : "read, with the warnings above");
    Line(out, "processor", Vendors(facts.processor));
    Line(out, "signature",
         HexWord(facts.processor.signature) + ": family " + std::to_string(facts.processor.family) +
             ", model " + std::to_string(facts.processor.model) + ", stepping " +
             std::to_string(facts.processor.stepping));
    Line(out, "features", Features(facts.processor));
    if (facts.processor.apicRecordedAsSet) {
        // An empty label leaves a blank 12-column gap, so the note lines up under the values above
        // it.
        Line(out, "",
             "family 6, model 9: the program records the APIC flag as set, whatever "
             "the processor reported");
    }
    Line(out, "leaf 3",
         std::string(facts.processor.leaf3Used ? "used" : "not used") +
             "; bytes 12-19: " + Hex(facts.processor.serialOrDescriptors, true));
    Line(out, "serial",
         Quoted(facts.disk.serial) +
             (facts.disk.serial.empty() ? "" : " (" + Hex(facts.disk.serial, true) + ")"));
    Line(out, "roads", Roads(facts.disk));
    Line(out, "strength", facts.strong ? "strong" : "weak: " + facts.weakReason);
}

}  // namespace

// Only for reports that carry an error, because error is dereferenced.
void PrintRejection(const FileReport& report, std::ostream& err) {
    err << "varnol-read: " << report.file << ": " << *report.error << '\n';
}

void PrintReports(const std::vector<FileReport>& reports, bool json, std::ostream& out,
                  std::ostream& err) {
    if (json) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const FileReport& report : reports) array.push_back(ReportJson(report));
        out << Dump(array) << '\n';
        return;
    }
    // Tracks whether a fact block has been printed yet, so the blank line goes only between
    // printed blocks and never after a rejection.
    bool first = true;
    for (const FileReport& report : reports) {
        // Warnings go to err before the facts or the rejection, including those of a rejected
        // file.
        for (const std::string& warning : report.warnings) {
            err << "varnol-read: " << report.file << ": warning: " << warning << '\n';
        }
        if (report.error) {
            PrintRejection(report, err);
            continue;
        }
        if (!first) out << '\n';
        first = false;
        PrintFacts(report, out);
    }
}

void PrintComparison(const FileReport& older, const FileReport& newer,
                     const devicefile::Comparison& comparison, bool json, std::ostream& out) {
    if (json) {
        out << Dump(ComparisonJson(older, newer, comparison)) << '\n';
        return;
    }
    out << older.file << " -> " << newer.file << ": " << Name(comparison.verdict) << '\n';
    Line(out, "processor", std::string(Name(comparison.processor)));
    Line(out, "disk", std::string(Name(comparison.disk)));
    std::string differences;
    // Joins the differing fields with ", ". An empty list prints as "nothing".
    for (std::string_view field : comparison.differences) {
        differences += (differences.empty() ? "" : ", ") + std::string(field);
    }
    Line(out, "differ", differences.empty() ? "nothing" : differences);
    if (comparison.weak) {
        // Identical weak records cannot distinguish machines with the same processor, while a
        // differing pair only notes that a weak record took part.
        Line(out, "weak",
             comparison.verdict == devicefile::Verdict::Identical
                 ? "identical, but without a disk serial: such records cannot tell "
                   "apart machines with the same processor"
                 : "a record without a disk serial takes part");
    }
}

void PrintGroups(const Grouping& grouping, bool json, std::ostream& out, std::ostream& err) {
    // Rejections are printed to err in both modes, because the JSON array holds only groups.
    for (const FileReport& report : grouping.rejected) PrintRejection(report, err);
    if (json) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const RecordGroup& group : grouping.groups) array.push_back(GroupJson(group));
        out << Dump(array) << '\n';
        return;
    }
    for (std::size_t i = 0; i < grouping.groups.size(); ++i) {
        const RecordGroup& group = grouping.groups[i];
        if (i > 0) out << '\n';
        // Each group's header shows the record in hex, the number of files and its strength,
        // followed by one indented line per name.
        out << Hex(group.record, true) << ": " << group.names.size() << " files, "
            << (group.strong ? "strong" : "weak") << '\n';
        for (const std::string& name : group.names) out << "  " << name << '\n';
    }
}
