// Stand-in for the ASPI layer "wnaspi32.dll" of Windows 9x. It shows the host adapters and
// targets that aspi.cfg (beside the DLL) describes, answers the host-adapter inquiry and the
// disk-information request from that description and keeps a journal of every call in aspi.log.
// README.md in this folder gives the format and the request layouts.

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "tests/fixture-text/FixtureText.h"

#if !defined(WITHOUT_SUPPORT_INFO) && !defined(WITHOUT_SEND_COMMAND)
// Defining WITHOUT_SUPPORT_INFO or WITHOUT_SEND_COMMAND leaves that entry point unexported; with
// both defined the WITHOUT_SUPPORT_INFO branch wins and only SendASPI32Command is exported.
#define EXPORT_SUPPORT_INFO __declspec(dllexport)
#define EXPORT_SEND_COMMAND __declspec(dllexport)
#elif defined(WITHOUT_SUPPORT_INFO)
#define EXPORT_SUPPORT_INFO
#define EXPORT_SEND_COMMAND __declspec(dllexport)
#else
#define EXPORT_SUPPORT_INFO __declspec(dllexport)
#define EXPORT_SEND_COMMAND
#endif

enum {
    kAdapters = 256,
    kTargets = 256,

    kStatusComplete = 0x01,
    // Status codes go both into the block's status byte and into the return value of
    // SendASPI32Command.
    kStatusInvalidCommand = 0x80,
    kStatusInvalidAdapter = 0x81,
    kStatusNoDevice = 0x82,

    kCommandInquiry = 0,
    kCommandDiskInfo = 6,

    // Request block header, common to every command.
    kCmd = 0,
    kStatus = 1,
    kHaId = 2,
    kFlags = 3,
    kHeaderReserved = 4,  // 32-bit
    // Host-adapter inquiry, 60 bytes.
    kInquiryCount = 8,
    kInquiryScsiId = 9,
    kInquiryManager = 10,     // 16 bytes
    kInquiryIdentifier = 26,  // 16 bytes
    kInquiryUnique = 42,      // 16 bytes; byte 3 is the number of target identifiers
    kInquiryLength = 60,
    // Disk information, 24 bytes.
    kDiskTarget = 8,
    kDiskLun = 9,
    kDiskDriveFlags = 10,
    kDiskInt13 = 11,
    kDiskHeads = 12,
    kDiskSectors = 13,
    kDiskLength = 24,
};

// inquiry is the status the host-adapter inquiry returns, and targets the value written into byte
// 3 of its unique parameters.
typedef struct {
    int described;
    unsigned inquiry, targets;
} Adapter;

// status is what the disk-information request returns and int13 the drive number it writes;
// described marks targets named in aspi.cfg, the only ones that request answers.
typedef struct {
    int described;
    unsigned status, int13;
} Target;

// statusSet and countSet record whether the support line gave each value; only countSet is read,
// to decide whether LoadLayer derives the adapter count.
typedef struct {
    int statusSet, countSet;
    unsigned status, count;
    Adapter adapter[kAdapters];
    Target target[kAdapters][kTargets];
} Layer;

// Filled once when the DLL attaches and only read by the entry points afterwards; at 256 by 256
// targets it needs static storage.
static Layer layer;
static char configPath[MAX_PATH], errorPath[MAX_PATH], journalPath[MAX_PATH];

// ---- aspi.cfg ----

// The values here are all bytes or counts that fit one.
static int SmallNumber(Parser* in, unsigned long max, unsigned* value) {
    unsigned long v;
    if (!Number(in, max, &v)) return 0;
    *value = (unsigned)v;
    return 1;
}

// Reads "key value" pairs until the end of the line or a '#' comment; keys[k] selects values[k],
// and sets[k], when not null, is flagged once the value is read. Every value must fit a byte, and
// a repeated key overwrites the earlier value.
static int Pairs(Parser* in, const char* const* keys, unsigned* const* values, int* const* sets,
                 int n) {
    char key[16];
    for (;;) {
        SkipBlanks(in);
        if (!*in->p || *in->p == '#') return 1;
        if (!Word(in, key, sizeof key)) return Fail(in, "key expected");
        int k = 0;
        while (k < n && strcmp(key, keys[k]) != 0) k++;
        if (k == n) return Fail(in, "unknown key");
        if (!SmallNumber(in, 0xFF, values[k])) return 0;
        if (sets[k]) *sets[k] = 1;
    }
}

// Blank and comment lines are accepted; "support", "adapter A:" and "target A.T:" lines each fill
// their part of layer. Naming an adapter or target marks it described even with no keys, leaving
// its defaults in place.
static int Line(Parser* in) {
    char keyword[16];
    unsigned a, t;
    SkipBlanks(in);
    if (!*in->p || *in->p == '#') return 1;
    if (!Word(in, keyword, sizeof keyword)) return Fail(in, "keyword expected");
    if (strcmp(keyword, "support") == 0) {
        static const char* const keys[] = {"status", "adapters"};
        unsigned* const values[] = {&layer.status, &layer.count};
        int* const sets[] = {&layer.statusSet, &layer.countSet};
        return Pairs(in, keys, values, sets, 2);
    }
    if (strcmp(keyword, "adapter") == 0) {
        if (!SmallNumber(in, kAdapters - 1, &a) || !Colon(in)) return 0;
        Adapter* adapter = &layer.adapter[a];
        adapter->described = 1;
        static const char* const keys[] = {"inquiry", "targets"};
        unsigned* const values[] = {&adapter->inquiry, &adapter->targets};
        int* const sets[] = {NULL, NULL};
        return Pairs(in, keys, values, sets, 2);
    }
    if (strcmp(keyword, "target") == 0) {
        if (!SmallNumber(in, kAdapters - 1, &a)) return 0;
        // The '.' must follow the adapter number directly, as in "target 0.3:".
        if (*in->p != '.') return Fail(in, "'.' expected between adapter and target");
        in->p++;
        if (!SmallNumber(in, kTargets - 1, &t) || !Colon(in)) return 0;
        Target* target = &layer.target[a][t];
        target->described = 1;
        static const char* const keys[] = {"status", "int13"};
        unsigned* const values[] = {&target->status, &target->int13};
        int* const sets[] = {NULL, NULL};
        return Pairs(in, keys, values, sets, 2);
    }
    return Fail(in, "unknown keyword");
}

static void DefaultAdapter(Adapter* adapter) {
    adapter->inquiry = kStatusComplete;
    adapter->targets = 0;
}

static void DefaultTarget(Target* target) {
    target->status = kStatusComplete;
    target->int13 = 0xFF;
}

static int LoadLayer(void) {
    // Zeroing first makes described, statusSet and countSet start at 0; each adapter inquiry and
    // target status then defaults to kStatusComplete and each int13 to 0xFF.
    memset(&layer, 0, sizeof layer);
    for (unsigned a = 0; a < kAdapters; a++) {
        DefaultAdapter(&layer.adapter[a]);
        for (unsigned t = 0; t < kTargets; t++) DefaultTarget(&layer.target[a][t]);
    }
    layer.status = kStatusComplete;
    Parser in;
    // A result of 0 means the description could not be read or parsed; the parser's message goes
    // to aspi.err and the load fails, so DllMain refuses to load.
    const int read = ReadDescription(configPath, Line, &in);
    if (read == 0) {
        Append(errorPath, "aspi.cfg %s", in.error);
        return 0;
    }
    // Without an explicit adapters count, the count becomes one past the highest adapter that is
    // described or has a described target; "adapter 1:" and "target 3.0:" give 4, and nothing
    // described leaves 0.
    if (!layer.countSet) {
        for (unsigned a = 0; a < kAdapters; a++) {
            if (layer.adapter[a].described) layer.count = a + 1;
            for (unsigned t = 0; t < kTargets; t++) {
                if (layer.target[a][t].described && layer.count < a + 1) layer.count = a + 1;
            }
        }
    }
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    // Only process attach does work; detaches and thread notifications are accepted as they come.
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    // All three files sit beside the DLL; a path that cannot be built fails the load before
    // aspi.cfg is read.
    if (!PathBeside(instance, "aspi.cfg", &configPath) ||
        !PathBeside(instance, "aspi.err", &errorPath) ||
        !PathBeside(instance, "aspi.log", &journalPath)) {
        return FALSE;
    }
    if (!LoadLayer()) return FALSE;
    Append(journalPath, "load");
    return TRUE;
}

// ---- The two entry points (C calling convention, as the published layer has them) ----

EXPORT_SUPPORT_INFO DWORD __cdecl GetASPI32SupportInfo(void) {
    Append(journalPath, "support priority 0x%lX",
           (unsigned long)GetPriorityClass(GetCurrentProcess()));
    // Status in bits 8 to 15, adapter count in bits 0 to 7: status 1 with 2 adapters gives 0x0102.
    return (layer.status & 0xFF) << 8 | (layer.count & 0xFF);
}

// The reserved header field is read little-endian from bytes 4 to 7.
static unsigned Header32(const unsigned char* srb) {
    return srb[kHeaderReserved] | (unsigned)srb[kHeaderReserved + 1] << 8 |
           (unsigned)srb[kHeaderReserved + 2] << 16 | (unsigned)srb[kHeaderReserved + 3] << 24;
}

// A mismatch is only logged to aspi.err; the request is still served.
static void Expect(const char* what, unsigned at, unsigned actual, unsigned expected) {
    if (actual != expected) {
        Append(errorPath, "%s: byte %u is 0x%02X, expected 0x%02X", what, at, actual, expected);
    }
}

// Pads the 16-byte field with spaces and writes no terminator; both texts used here are 14
// characters.
static void CopyText(unsigned char* field, const char* text) {
    memset(field, ' ', 16);
    memcpy(field, text, strlen(text));
}

static unsigned Inquiry(unsigned char* srb) {
    unsigned a = srb[kHaId];
    Append(journalPath, "inquiry ha %u", a);
    Expect("inquiry", kFlags, srb[kFlags], 0);
    if (Header32(srb) != 0) Append(errorPath, "inquiry: header reserved field is not zero");
    // Adapters at or beyond the count get kStatusInvalidAdapter with no reply fields written.
    if (a >= layer.count) return kStatusInvalidAdapter;
    const Adapter* adapter = &layer.adapter[a];
    srb[kInquiryCount] = (unsigned char)layer.count;
    // The host adapter's own SCSI id is reported as 7 for every adapter.
    srb[kInquiryScsiId] = 7;
    CopyText(srb + kInquiryManager, "ASPI for WIN32");
    CopyText(srb + kInquiryIdentifier, "VARNOL TEST HA");
    memset(srb + kInquiryUnique, 0, 16);
    // Written whatever the status, so a caller that ignores the status is seen asking targets.
    srb[kInquiryUnique + 3] = (unsigned char)adapter->targets;
    return adapter->inquiry;
}

static unsigned DiskInfo(unsigned char* srb) {
    unsigned a = srb[kHaId], t = srb[kDiskTarget], lun = srb[kDiskLun];
    Append(journalPath, "diskinfo ha %u target %u lun %u", a, t, lun);
    Expect("diskinfo", kFlags, srb[kFlags], 0);
    if (Header32(srb) != 0) Append(errorPath, "diskinfo: header reserved field is not zero");
    // Bytes 10 to 23 are the reply area and must arrive zeroed; each non-zero byte is logged
    // separately.
    for (unsigned k = kDiskDriveFlags; k < kDiskLength; k++) Expect("diskinfo", k, srb[k], 0);
    if (a >= layer.count) return kStatusInvalidAdapter;
    const Target* target = &layer.target[a][t];
    // Only described targets at LUN 0 exist; any other request gets kStatusNoDevice and the reply
    // area stays as it came.
    if (!target->described || lun != 0) return kStatusNoDevice;
    // As with the inquiry, the drive number is written whatever the status.
    srb[kDiskInt13] = (unsigned char)target->int13;
    // The geometry is fixed at 255 heads and 63 sectors for every target.
    srb[kDiskHeads] = 255;
    srb[kDiskSectors] = 63;
    return target->status;
}

EXPORT_SEND_COMMAND DWORD __cdecl SendASPI32Command(void* request) {
    unsigned char* srb = request;
    // A null block is logged to both files and answered with kStatusInvalidCommand without
    // touching memory.
    if (!srb) {
        Append(journalPath, "command without a request block");
        Append(errorPath, "SendASPI32Command without a request block");
        return kStatusInvalidCommand;
    }
    unsigned status;
    switch (srb[kCmd]) {
        case kCommandInquiry:
            status = Inquiry(srb);
            break;
        case kCommandDiskInfo:
            status = DiskInfo(srb);
            break;
        default:
            // Commands other than the two served ones are journalled by number and refused.
            Append(journalPath, "command %u", srb[kCmd]);
            status = kStatusInvalidCommand;
            break;
    }
    // Callers can read the result from either the status byte or the return value.
    srb[kStatus] = (unsigned char)status;
    return status;
}
