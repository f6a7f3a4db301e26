/*
 * Reads a named file, or standard input for "-", into memory with a 64 KiB ceiling, then turns it
 * into a FileReport. ReadFileReport works in a fixed order: it checks the name for a MAC, reads
 * the bytes, parses the text and finally describes the record. Each stage adds its warnings to the
 * report before the next one runs. The first failure is stored as the report's error and ends the
 * work, so a rejected report keeps the warnings gathered up to that point.
 */
#include "varnol-read/FileReport.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "devicefile/DeviceFileText.h"
#include "devicefile/FileName.h"
#include "varnol-read/Platform.h"

namespace {

constexpr std::size_t kLargestText = 64 * 1024;

// Reads in 4096-byte chunks and checks the size after each append, so at most kLargestText plus
// one chunk is held. Exactly 65536 bytes passes, while 65537 is rejected.
FileContents ReadBounded(std::istream& stream) {
    FileContents contents;
    std::array<char, 4096> chunk;
    // A short final read returns false but still has gcount() > 0, so the tail is appended. The
    // next read yields 0 and ends the loop.
    while (stream.read(chunk.data(), chunk.size()) || stream.gcount() > 0) {
        contents.bytes.append(chunk.data(), static_cast<std::size_t>(stream.gcount()));
        if (contents.bytes.size() > kLargestText) {
            contents.error =
                "larger than " + std::to_string(kLargestText) + " bytes: not a device file";
            return contents;
        }
    }
    // End of file also sets the fail state, so only bad() is treated as a read error.
    if (stream.bad()) contents.error = "cannot be read";
    return contents;
}

}  // namespace

FileContents ReadFileContents(const std::string& file) {
    // Standard input is switched to binary before reading so its bytes reach the parser unaltered.
    if (file == "-") {
        UseBinaryStandardInput();
        return ReadBounded(std::cin);
    }
    std::ifstream stream(PathFromUtf8(file), std::ios::binary);
    // The message is built from errno as it stands right after the failed open.
    if (!stream) return {{}, std::string("cannot be opened: ") + std::strerror(errno)};
    return ReadBounded(stream);
}

FileReport ReadFileReport(const std::string& file) {
    FileReport report;
    report.file = file;
    // Standard input has no file name, so no MAC is looked for and no name warning is given.
    if (file != "-") {
        report.mac = devicefile::MacFromFileName(file);
        if (!report.mac) {
            report.warnings.push_back(
                "the name is not <MAC>.dev as the program names its files: the file may have "
                "been renamed");
        }
    }

    const FileContents contents = ReadFileContents(file);
    if (contents.error) {
        report.error = *contents.error;
        return report;
    }
    devicefile::TextReading reading = devicefile::ReadDeviceFileText(contents.bytes);
    report.warnings.insert(report.warnings.end(), reading.warnings.begin(), reading.warnings.end());
    // Text-reading warnings are kept even when the text is rejected.
    if (reading.fault) {
        report.error = devicefile::DescribeFault(contents.bytes, *reading.fault);
        return report;
    }
    report.exact = reading.exact;
    report.record = reading.record;
    // Relies on a reading without a fault carrying a record. The facts' own warnings come last,
    // after those from the name and the text.
    report.facts = devicefile::DescribeRecord(*reading.record);
    report.warnings.insert(report.warnings.end(), report.facts.warnings.begin(),
                           report.facts.warnings.end());
    return report;
}
