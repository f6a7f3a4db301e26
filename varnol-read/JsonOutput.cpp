/*
 * Converts file reports, comparisons and record groups into ordered_json objects whose keys keep
 * insertion order, and Dump prints them. Processor and disk facts are nested objects that
 * ReportJson builds through their helpers. Optional values become JSON null rather than being left
 * out, so every key is present on every object of the same kind.
 */
#include "varnol-read/JsonOutput.h"

#include "varnol-read/Text.h"

namespace {

using nlohmann::ordered_json;

// An empty optional gives null, so the key stays present.
template <typename T>
ordered_json OrNull(const std::optional<T>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json ProcessorJson(const devicefile::ProcessorFacts& facts) {
    ordered_json vendors = ordered_json::array();
    for (const devicefile::CpuVendor& vendor : facts.vendors) {
        vendors.push_back(std::string(vendor.identification));
    }
    ordered_json names = ordered_json::array();
    for (std::string_view name : facts.featureNames) names.push_back(std::string(name));
    return {
        {"class", facts.processorClass},
        {"vendor_prefix",
         CodePointsOf(std::string_view(facts.vendorPrefix.data(), facts.vendorPrefix.size()))},
        {"vendors", vendors},
        {"signature", facts.signature},
        {"family", facts.family},
        {"model", facts.model},
        {"stepping", facts.stepping},
        {"features", facts.features},
        {"feature_names", names},
        {"leaf3_used", facts.leaf3Used},
        {"serial_or_descriptors", Hex(facts.serialOrDescriptors, false)},
        {"apic_recorded_as_set", facts.apicRecordedAsSet},
    };
}

ordered_json DiskJson(const devicefile::DiskFacts& facts) {
    ordered_json roads = ordered_json::array();
    for (devicefile::DiskRoad road : facts.roads) roads.push_back(std::string(RoadName(road)));
    return {
        {"roads", roads},
        {"serial", CodePointsOf(facts.serial)},
        {"serial_hex", Hex(facts.serial, false)},
        {"heads", OrNull(facts.heads)},
        {"sectors_per_track", OrNull(facts.sectorsPerTrack)},
        {"storage_geometry", OrNull(facts.storageGeometry)},
        {"additional_bytes", Hex(facts.additionalBytes, false)},
    };
}

}  // namespace

// A rejected report has only file, mac, warnings and error, because it has no record to describe.
// Any other report has no error key.
ordered_json ReportJson(const FileReport& report) {
    ordered_json object = {
        {"file", report.file},
        {"mac", OrNull(report.mac)},
    };
    if (report.error) {
        object["warnings"] = report.warnings;
        object["error"] = *report.error;
        return object;
    }
    object["exact"] = report.exact;
    object["warnings"] = report.warnings;
    // Dereferenced only past the error check, where a record is expected to be set.
    object["record"] = Hex(*report.record, false);
    object["processor"] = ProcessorJson(report.facts.processor);
    object["disk"] = DiskJson(report.facts.disk);
    object["strength"] = report.facts.strong ? "strong" : "weak";
    // Null for a strong record, so weak_reason is present on every accepted report.
    object["weak_reason"] =
        report.facts.strong ? ordered_json(nullptr) : ordered_json(report.facts.weakReason);
    return object;
}

ordered_json ComparisonJson(const FileReport& older, const FileReport& newer,
                            const devicefile::Comparison& comparison) {
    ordered_json differences = ordered_json::array();
    for (std::string_view field : comparison.differences) differences.push_back(std::string(field));
    return {
        {"old", older.file},
        {"new", newer.file},
        {"processor", std::string(Name(comparison.processor))},
        {"disk", std::string(Name(comparison.disk))},
        {"verdict", std::string(Name(comparison.verdict))},
        {"weak", comparison.weak},
        {"differences", differences},
    };
}

ordered_json GroupJson(const RecordGroup& group) {
    return {
        {"record", Hex(group.record, false)},
        {"names", group.names},
        {"strength", group.strong ? "strong" : "weak"},
    };
}

std::string Dump(const ordered_json& value) {
    // Indents by two spaces and keeps non-ASCII characters as UTF-8 rather than escaping them.
    // Invalid UTF-8 bytes are replaced instead of throwing.
    return value.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}
