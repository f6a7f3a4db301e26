// Test-only kernel driver that Wine loads into winedevice.exe: simulated physical drives,
// SCSI port devices and the disk-information driver "\\.\TROVISK", described by
// C:\simdisk\machine.txt (read once, at DriverEntry). Every open, request and close lands in
// C:\simdisk\journal.txt. README.md in this folder gives both formats.

#include <ntddk.h>
#include <ntdddisk.h>
#include <ntddscsi.h>
#include <ntddstor.h>

// Control codes are compared with the IRP's IoControlCode; the rest are table sizes and byte
// layouts. kTroviskAnswer is 4 controller bytes, 8 slot bytes and eight 512-byte sectors: 12 + 8 *
// 512 = 4108, the layout AnswerTrovisk writes.
enum {
    kGetVersion = 0x74080,
    kReceiveDriveData = 0x7C088,
    kScsiMiniport = 0x4D008,
    kScsiPassThrough = 0x4D004,
    kQueryProperty = 0x2D1400,
    kGeometryEx = 0x700A0,
    kTroviskRequest = 0x80002004,
    kMiniportIdentify = 0x1B0501,

    // Drive 0 is never filled, because ParseLine accepts drives 1 to 15 only. The eight slots pair
    // into the four controllers as slots 2c and 2c+1.
    kDrives = 16,
    kPorts = 16,
    kSlots = 8,
    kControllers = 4,
    kWords = 256,
    kSectorBytes = 512,
    kSendCmdOutHeader = 16,
    kSendCmdIn = 32,
    kSrbHeader = 28,
    kTroviskAnswer = 4108,
    kTextMax = 256,
};

#define kPoolTag 0x6B736453u


// What a drive can be told to refuse (the request then fails with error 50, as Wine's own
// disk does for what it does not support).
enum {
    // Bit flags ORed into Drive.refused. Each answer function checks its own bit first and returns
    // STATUS_NOT_SUPPORTED, which the journal shows as "refused".
    kRefuseVersion = 1,
    kRefuseIdentify = 2,
    kRefuseQuery = 4,
    kRefuseGeometry = 8,
    kRefuseInquiry = 16,
};

// The 256 words are held in host order; CopySector writes them out low byte first. present is set
// only when a machine.txt statement defined this sector, and it decides which devices DriverEntry
// creates.
typedef struct {
    BOOLEAN present;
    USHORT words[kWords];
} Sector;

// bus and detection hold STORAGE_BUS_TYPE and DETECTION_TYPE values for the answers. map becomes
// the version answer's device map. Each has* flag records whether the matching optional key was
// given.
typedef struct {
    Sector sector;
    ULONG bus;
    ULONG map;
    ULONG detection;
    ULONG refused;
    BOOLEAN hasStoredSerial, hasSerialOffset, hasInquirySerial;
    ULONG serialOffset;
    char storedSerial[kTextMax];
    char inquirySerial[kTextMax];
} Drive;

// A port answers for two drives, chosen by the bDriveNumber of the miniport request; only 0 and 1
// are accepted.
typedef struct {
    Sector drives[2];
    BOOLEAN refused[2];
} Port;

// failing counts how many of the next requests still fail. slotAbsent turns a defined slot's
// presence byte to 0 while its sector is still copied.
typedef struct {
    BOOLEAN present;
    ULONG failing;
    LONG controller[kControllers];  // -1: present when one of its slots is named
    Sector slots[kSlots];
    BOOLEAN slotAbsent[kSlots];
} Trovisk;

typedef struct {
    Drive drives[kDrives];
    Port ports[kPorts];
    Trovisk trovisk;
} Machine;

enum { kKindDrive, kKindPort, kKindTrovisk };

// There is one Extension per device object. kind picks which part of g_machine answers, and index
// selects the drive or port. name starts every journal line. A link.Length of 0 tells Unload that
// no symbolic link exists.
typedef struct {
    int kind;
    int index;
    char name[24];
    UNICODE_STRING link;
    WCHAR linkText[40];
} Extension;

// g_machine is allocated in DriverEntry and freed in Unload. g_journal may be NULL when the
// journal file could not be opened; Journal then writes nothing.
static Machine* g_machine;
static HANDLE g_journal;

// These byte loops are the memset and memcpy the rest of the driver calls. memcpy copies forward
// only, so its source and target must not overlap.
void* memset(void* target, int value, size_t length) {
    unsigned char* p = target;
    while (length--) *p++ = (unsigned char)value;
    return target;
}

void* memcpy(void* target, const void* source, size_t length) {
    unsigned char* p = target;
    const unsigned char* q = source;
    while (length--) *p++ = *q++;
    return target;
}

static size_t TextLength(const char* text) {
    size_t n = 0;
    while (text[n]) n++;
    return n;
}

// Exact, case-sensitive match: TRUE only when both strings end at the same place, so "drive" does
// not match "drives".
static BOOLEAN SameText(const char* a, const char* b) {
    while (*a && *a == *b) a++, b++;
    return *a == *b;
}

// ---- Journal ----

typedef struct {
    // A bounded, unterminated text buffer. length counts the bytes written, and capacity is the
    // whole buffer, including one byte Put always leaves spare.
    char* text;
    ULONG length, capacity;
} Line;

// Put silently truncates: a 120-byte line holds at most 119 characters. NumberText relies on the
// spare byte to add a terminator.
static void Put(Line* line, const char* text) {
    while (*text && line->length + 1 < line->capacity) line->text[line->length++] = *text++;
}

// Writes exactly `digits` hex digits, dropping higher bits: 0x7C088 with 8 digits gives
// "0007C088", and byte 5 with 2 digits gives "05". digits must not exceed 8.
static void PutHex(Line* line, ULONG value, int digits) {
    char text[9];
    for (int i = digits - 1; i >= 0; i--, value >>= 4) text[i] = "0123456789ABCDEF"[value & 15];
    text[digits] = 0;
    Put(line, text);
}

// Digits are produced from the end of the buffer backwards. 4108 fills text[6..9] as "4108", and
// Put starts at text + 6. Ten digits cover any ULONG, and 0 still yields "0".
static void PutNumber(Line* line, ULONG value) {
    char text[11];
    int i = 10;
    text[i] = 0;
    do text[--i] = (char)('0' + value % 10);
    while (value /= 10);
    Put(line, text + i);
}

// The newline goes through Put, so a line already at capacity loses it. The write is synchronous
// and its result is ignored. The file was opened for append, so each call adds to the end.
static void Journal(Line* line) {
    IO_STATUS_BLOCK io;
    Put(line, "\n");
    if (g_journal) ZwWriteFile(g_journal, NULL, NULL, NULL, &io, line->text, line->length, NULL, NULL);
}

static void JournalText(const char* a, const char* b) {
    char text[300];
    Line line = {text, 0, sizeof text};
    Put(&line, a);
    Put(&line, b);
    Journal(&line);
}

// SYNCHRONIZE access is required for FILE_SYNCHRONOUS_IO_NONALERT, which lets the later ZwReadFile
// and ZwWriteFile calls finish before they return. Any failure gives NULL, which callers treat as
// no file.
static HANDLE OpenFile(const WCHAR* path, ACCESS_MASK access, ULONG disposition) {
    UNICODE_STRING name;
    OBJECT_ATTRIBUTES attributes;
    IO_STATUS_BLOCK io;
    HANDLE file = NULL;
    RtlInitUnicodeString(&name, path);
    InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, NULL, NULL);
    if (!NT_SUCCESS(ZwCreateFile(&file, access | SYNCHRONIZE, &attributes, &io, NULL, FILE_ATTRIBUTE_NORMAL,
                                 FILE_SHARE_READ, disposition, FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE,
                                 NULL, 0)))
        return NULL;
    return file;
}

// ---- IDENTIFY sectors ----

static void PutWordsText(USHORT* words, int first, int last, const char* text) {
    // Each word takes two characters, the first in the high byte, and a short text is padded with
    // spaces. "1.00" in words 23 to 26 gives 0x312E, 0x3030, 0x2020, 0x2020.
    for (int w = first; w <= last; w++) {
        char high = *text ? *text++ : ' ';
        char low = *text ? *text++ : ' ';
        words[w] = (USHORT)((unsigned char)high << 8 | (unsigned char)low);
    }
}

// The baseline every drive, port drive and slot starts from before its keys are applied. Words 1,
// 3 and 6, which the cylinders, heads and sectors keys set, default to 16383, 16 and 63.
static void DefaultSector(Sector* sector) {
    USHORT* w = sector->words;
    memset(w, 0, sizeof sector->words);
    w[0] = 0x0040;
    w[1] = 16383;
    w[3] = 16;
    w[6] = 63;
    PutWordsText(w, 10, 19, "SIMDISK0001");
    PutWordsText(w, 23, 26, "1.00");
    PutWordsText(w, 27, 46, "SIMDISK VIRTUAL ATA DISK");
    w[47] = 0x8010;
    w[49] = 0x0200;  // LBA supported
    w[53] = 0x0007;
    w[80] = 0x007E;
    w[82] = 0x7469;
    w[83] = 0x4000;
}

// Copies the geometry and derives the total sector count after all named keys are set. The
// defaults give 16383 * 16 * 63 = 16514064 = 0xFBFC10, so words 57 and 60 get 0xFC10 and words 58
// and 61 get 0x00FB. Word keys are applied after this, so they can override these words.
static void FinishSector(Sector* sector) {
    USHORT* w = sector->words;
    ULONG total = (ULONG)w[1] * w[3] * w[6];
    w[54] = w[1];
    w[55] = w[3];
    w[56] = w[6];
    w[57] = (USHORT)total;
    w[58] = (USHORT)(total >> 16);
    w[60] = (USHORT)total;
    w[61] = (USHORT)(total >> 16);
}

// ATAPI means the top two bits of word 0 are binary 10: config 0x85C0 counts as ATAPI, the default
// 0x0040 does not.
static BOOLEAN IsAtapi(const Sector* sector) { return (sector->words[0] & 0xC000) == 0x8000; }

// Produces the 512-byte image with each word low byte first, as the identify data is transferred.
static void CopySector(UCHAR* target, const Sector* sector) {
    for (int w = 0; w < kWords; w++) {
        target[2 * w] = (UCHAR)sector->words[w];
        target[2 * w + 1] = (UCHAR)(sector->words[w] >> 8);
    }
}

// ---- machine.txt ----

typedef struct {
    // p is the read position and end is the line's exclusive end, excluding '\n'. token holds the
    // current token terminated, and quoted says it came from quotes. error keeps only the first
    // error of the line.
    const char* p;
    const char* end;
    char token[kTextMax];
    BOOLEAN quoted;
    const char* error;
} Parser;

// Spaces, tabs, colons and CR separate tokens, so "port 2: drive 1" reads as four tokens. '#' ends
// the line. Over-long tokens are truncated but fully consumed. An unclosed quote records an error
// yet still returns what was read. FALSE means the line has no more tokens.
static BOOLEAN NextToken(Parser* parser) {
    const char* p = parser->p;
    while (p < parser->end && (*p == ' ' || *p == '\t' || *p == ':' || *p == '\r')) p++;
    size_t n = 0;
    parser->quoted = FALSE;
    if (p >= parser->end || *p == '#') {
        parser->p = parser->end;
        return FALSE;
    }
    if (*p == '"') {
        parser->quoted = TRUE;
        for (p++; p < parser->end && *p != '"'; p++)
            if (n + 1 < sizeof parser->token) parser->token[n++] = *p;
        if (p >= parser->end) parser->error = "a text without its closing quote";
        else p++;
    } else {
        while (p < parser->end && *p != ' ' && *p != '\t' && *p != ':' && *p != '\r')
            if (n + 1 < sizeof parser->token) parser->token[n++] = *p++;
            else p++;
    }
    parser->token[n] = 0;
    parser->p = p;
    return TRUE;
}

// Decimal, or hex after "0x": "0x1B" gives 27. Quoted tokens, a bare "0x" and stray characters all
// return FALSE without setting an error, so callers wrap this in Expect.
static BOOLEAN NumberToken(Parser* parser, ULONG* value) {
    if (!NextToken(parser) || parser->quoted) return FALSE;
    const char* t = parser->token;
    ULONG v = 0, base = 10;
    if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) base = 16, t += 2;
    if (!*t) return FALSE;
    for (; *t; t++) {
        ULONG digit;
        if (*t >= '0' && *t <= '9') digit = *t - '0';
        else if (base == 16 && *t >= 'a' && *t <= 'f') digit = *t - 'a' + 10;
        else if (base == 16 && *t >= 'A' && *t <= 'F') digit = *t - 'A' + 10;
        else return FALSE;
        v = v * base + digit;
    }
    *value = v;
    return TRUE;
}

// Returns ok unchanged so checks can be chained in conditions. Only the first failure's message is
// kept.
static BOOLEAN Expect(Parser* parser, BOOLEAN ok, const char* error) {
    if (!ok && !parser->error) parser->error = error;
    return ok;
}

// capacity counts the terminator, so capacity 21 accepts at most 20 characters.
static BOOLEAN TextToken(Parser* parser, char* target, size_t capacity) {
    if (!Expect(parser, NextToken(parser) && parser->quoted, "a quoted text expected")) return FALSE;
    size_t n = TextLength(parser->token);
    if (!Expect(parser, n < capacity, "text too long")) return FALSE;
    memcpy(target, parser->token, n + 1);
    return TRUE;
}

// One IDENTIFY key at parser->token; FALSE when the token is none of them.
static BOOLEAN SectorKey(Parser* parser, Sector* sector, USHORT (*late)[2], int* lateCount) {
    static const struct {
        const char* key;
        int word;
    } numbers[] = {{"config", 0}, {"cylinders", 1}, {"heads", 3}, {"sectors", 6}};
    static const struct {
        const char* key;
        int first, last;
    } texts[] = {{"serial", 10, 19}, {"firmware", 23, 26}, {"model", 27, 46}};
    ULONG value;
    for (unsigned i = 0; i < sizeof numbers / sizeof numbers[0]; i++)
        if (SameText(parser->token, numbers[i].key)) {
            if (Expect(parser, NumberToken(parser, &value), "a number expected"))
                sector->words[numbers[i].word] = (USHORT)value;
            return TRUE;
        }
    for (unsigned i = 0; i < sizeof texts / sizeof texts[0]; i++)
        if (SameText(parser->token, texts[i].key)) {
            char text[kTextMax];
            if (TextToken(parser, text, 2 * (texts[i].last - texts[i].first + 1) + 1))
                PutWordsText(sector->words, texts[i].first, texts[i].last, text);
            return TRUE;
        }
    if (SameText(parser->token, "word")) {
        ULONG word;
        if (Expect(parser, NumberToken(parser, &word) && word < kWords && NumberToken(parser, &value),
                   "word NUMBER VALUE expected") &&
            Expect(parser, *lateCount < 16, "too many word keys")) {
            late[*lateCount][0] = (USHORT)word;
            late[(*lateCount)++][1] = (USHORT)value;
        }
        return TRUE;
    }
    return FALSE;
}

// The refused and absent keys are accepted only when their pointer is given: ports pass refused,
// slots pass absent. Anything else is an unknown key. Parsing stops at the first error, but the
// sector is still finished.
static void ParseSector(Parser* parser, Sector* sector, BOOLEAN* refused, BOOLEAN* absent) {
    USHORT late[16][2];
    int lateCount = 0;
    DefaultSector(sector);
    sector->present = TRUE;
    while (!parser->error && NextToken(parser)) {
        if (SectorKey(parser, sector, late, &lateCount)) continue;
        if (refused && SameText(parser->token, "refused")) *refused = TRUE;
        else if (absent && SameText(parser->token, "absent")) *absent = TRUE;
        else Expect(parser, FALSE, "unknown key");
    }
    FinishSector(sector);
    for (int i = 0; i < lateCount; i++) sector->words[late[i][0]] = late[i][1];
}

// A drive starts as an ATA disk with map 1 and no detection information. Repeated refuse keys
// accumulate bits. A missing value breaks the loop, and the sector is still finished.
static void ParseDrive(Parser* parser, Drive* drive) {
    static const struct {
        const char* word;
        ULONG value;
    } buses[] = {{"scsi", BusTypeScsi}, {"atapi", BusTypeAtapi}, {"ata", BusTypeAta},
                 {"usb", BusTypeUsb},   {"raid", BusTypeRAID},   {"sata", BusTypeSata}},
      detections[] = {{"none", DetectNone}, {"int13", DetectInt13}, {"exint13", DetectExInt13}},
      refusals[] = {{"version", kRefuseVersion}, {"identify", kRefuseIdentify}, {"query", kRefuseQuery},
                    {"geometry", kRefuseGeometry}, {"inquiry", kRefuseInquiry}};
    USHORT late[16][2];
    int lateCount = 0;
    DefaultSector(&drive->sector);
    drive->sector.present = TRUE;
    drive->bus = BusTypeAta;
    drive->map = 0x01;
    drive->detection = DetectNone;
    while (!parser->error && NextToken(parser)) {
        if (SectorKey(parser, &drive->sector, late, &lateCount)) continue;
        BOOLEAN known = FALSE;
        if (SameText(parser->token, "bus")) {
            if (!Expect(parser, NextToken(parser), "a bus type expected")) break;
            for (unsigned i = 0; i < sizeof buses / sizeof buses[0]; i++)
                if (SameText(parser->token, buses[i].word)) drive->bus = buses[i].value, known = TRUE;
            Expect(parser, known, "unknown bus type");
        } else if (SameText(parser->token, "detection")) {
            if (!Expect(parser, NextToken(parser), "a detection type expected")) break;
            for (unsigned i = 0; i < sizeof detections / sizeof detections[0]; i++)
                if (SameText(parser->token, detections[i].word)) drive->detection = detections[i].value, known = TRUE;
            Expect(parser, known, "unknown detection type");
        } else if (SameText(parser->token, "refuse")) {
            if (!Expect(parser, NextToken(parser), "what to refuse?")) break;
            for (unsigned i = 0; i < sizeof refusals / sizeof refusals[0]; i++)
                if (SameText(parser->token, refusals[i].word)) drive->refused |= refusals[i].value, known = TRUE;
            Expect(parser, known, "unknown request to refuse");
        } else if (SameText(parser->token, "map")) {
            Expect(parser, NumberToken(parser, &drive->map), "a number expected");
        } else if (SameText(parser->token, "stored-serial")) {
            // The stored serial is placed after the product texts in the query answer;
            // serial-offset instead sets the raw offset field and overrides it.
            drive->hasStoredSerial = TextToken(parser, drive->storedSerial, sizeof drive->storedSerial);
        } else if (SameText(parser->token, "serial-offset")) {
            drive->hasSerialOffset = Expect(parser, NumberToken(parser, &drive->serialOffset), "a number expected");
        } else if (SameText(parser->token, "inquiry-serial")) {
            // 189 limits the serial to 188 characters, the room after the 4-byte header of
            // AnswerPassThrough's page.
            drive->hasInquirySerial = TextToken(parser, drive->inquirySerial, 189);
        } else {
            Expect(parser, FALSE, "unknown key");
        }
    }
    FinishSector(&drive->sector);
    for (int i = 0; i < lateCount; i++) drive->sector.words[late[i][0]] = late[i][1];
}

// Recognised statements are: drive N (1 to 15); port N drive J; trovisk with optional "fail
// COUNT"; controller N present or absent; and slot N. The last three each mark the TROVISK device
// present. Any token left once a statement is complete is an error.
static void ParseLine(Parser* parser, Machine* machine) {
    ULONG n, j;
    if (!NextToken(parser)) return;
    if (SameText(parser->token, "drive")) {
        if (Expect(parser, NumberToken(parser, &n) && n >= 1 && n < kDrives, "drive 1 to 15 expected"))
            ParseDrive(parser, &machine->drives[n]);
    } else if (SameText(parser->token, "port")) {
        // The keyword "drive" must follow the port number, checked inside the same condition, so
        // "port 3 slot 1" fails with this message.
        if (Expect(parser,
                   NumberToken(parser, &n) && n < kPorts && NextToken(parser) && SameText(parser->token, "drive") &&
                       NumberToken(parser, &j) && j < 2,
                   "port 0 to 15, drive 0 or 1 expected"))
            ParseSector(parser, &machine->ports[n].drives[j], &machine->ports[n].refused[j], NULL);
    } else if (SameText(parser->token, "trovisk")) {
        machine->trovisk.present = TRUE;
        // "fail" may repeat on the line; the last count wins.
        while (!parser->error && NextToken(parser))
            if (Expect(parser, SameText(parser->token, "fail"), "unknown key"))
                Expect(parser, NumberToken(parser, &machine->trovisk.failing), "a number expected");
    } else if (SameText(parser->token, "controller")) {
        machine->trovisk.present = TRUE;
        if (Expect(parser, NumberToken(parser, &n) && n < kControllers && NextToken(parser),
                   "controller 0 to 3 expected") &&
            Expect(parser, SameText(parser->token, "absent") || SameText(parser->token, "present"),
                   "absent or present expected"))
            machine->trovisk.controller[n] = SameText(parser->token, "present");
    } else if (SameText(parser->token, "slot")) {
        machine->trovisk.present = TRUE;
        if (Expect(parser, NumberToken(parser, &n) && n < kSlots, "slot 0 to 7 expected"))
            ParseSector(parser, &machine->trovisk.slots[n], NULL, &machine->trovisk.slotAbsent[n]);
    } else {
        Expect(parser, FALSE, "unknown statement");
    }
    if (!parser->error && NextToken(parser)) Expect(parser, FALSE, "unexpected text at the end of the line");
}

// Controllers are set to -1 before the file is opened, so the derived rule holds even without a
// file. One read takes at most 65536 bytes; anything after that is ignored. The first erroneous
// line is journaled with its number and stops the loop. Statements before it have already changed
// the machine, and DriverEntry then unloads.
static NTSTATUS ReadMachine(Machine* machine) {
    for (int c = 0; c < kControllers; c++) machine->trovisk.controller[c] = -1;
    HANDLE file = OpenFile(L"\\??\\C:\\simdisk\\machine.txt", GENERIC_READ, FILE_OPEN);
    if (!file) return STATUS_SUCCESS;  // no file: no simulated devices
    enum { kMax = 65536 };
    char* text = ExAllocatePoolWithTag(PagedPool, kMax, kPoolTag);
    if (!text) {
        ZwClose(file);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    IO_STATUS_BLOCK io;
    ULONG length = 0;
    if (NT_SUCCESS(ZwReadFile(file, NULL, NULL, NULL, &io, text, kMax, NULL, NULL))) length = (ULONG)io.Information;
    ZwClose(file);
    NTSTATUS status = STATUS_SUCCESS;
    ULONG lineNumber = 0;
    for (const char* p = text; p < text + length && NT_SUCCESS(status);) {
        const char* end = p;
        while (end < text + length && *end != '\n') end++;
        Parser parser = {p, end, {0}, FALSE, NULL};
        lineNumber++;
        ParseLine(&parser, machine);
        if (parser.error) {
            char buffer[200];
            Line line = {buffer, 0, sizeof buffer};
            Put(&line, "machine.txt line ");
            PutNumber(&line, lineNumber);
            Put(&line, ": ");
            Put(&line, parser.error);
            Journal(&line);
            status = STATUS_INVALID_PARAMETER;
        }
        // Skipping one byte past end steps over the newline. On a last line without one, p passes
        // text + length and the loop ends.
        p = end + 1;
    }
    ExFreePoolWithTag(text, kPoolTag);
    return status;
}

// ---- Answers ----

typedef struct {
    // The system buffer both carries the input and receives the output, so an answer must read
    // what it needs from the request before writing over it. information is the byte count
    // reported back and is reset to 0 on failure.
    UCHAR* buffer;
    ULONG in, out, information;
} Request;

// The device map is the drive's map key, which defaults to 1.
static NTSTATUS AnswerVersion(Request* r, const Drive* drive) {
    if (drive->refused & kRefuseVersion) return STATUS_NOT_SUPPORTED;
    if (r->out < sizeof(GETVERSIONINPARAMS)) return STATUS_BUFFER_TOO_SMALL;
    GETVERSIONINPARAMS* v = (GETVERSIONINPARAMS*)r->buffer;
    memset(v, 0, sizeof *v);
    v->bVersion = 1;
    v->bRevision = 1;
    v->bIDEDeviceMap = (UCHAR)drive->map;
    v->fCapabilities = CAP_ATA_ID_CMD | CAP_ATAPI_ID_CMD | CAP_SMART_CMD;
    r->information = sizeof *v;
    return STATUS_SUCCESS;
}

// The answer of one IDENTIFY (0xEC) or IDENTIFY PACKET (0xA1) command at `at`: a
// SENDCMDOUTPARAMS with the sector, or the drive's abort of a command that is not its kind.
static NTSTATUS AnswerIdentify(Request* r, ULONG at, UCHAR command, const Sector* sector) {
    // `at` is 0 for a drive's own request and kSrbHeader for a port's, so a port needs 28 + 16 +
    // 512 = 556 output bytes. A command of the wrong kind still succeeds at the IRP level: the
    // abort is reported in DriverStatus, and only the header is returned.
    if (r->out < at + kSendCmdOutHeader + kSectorBytes) return STATUS_BUFFER_TOO_SMALL;
    SENDCMDOUTPARAMS* answer = (SENDCMDOUTPARAMS*)(r->buffer + at);
    memset(answer, 0, kSendCmdOutHeader + kSectorBytes);
    BOOLEAN atapi = IsAtapi(sector);
    if ((command == ID_CMD && !atapi) || (command == ATAPI_ID_CMD && atapi)) {
        answer->cBufferSize = kSectorBytes;
        CopySector(answer->bBuffer, sector);
        r->information = at + kSendCmdOutHeader + kSectorBytes;
    } else {
        answer->DriverStatus.bDriverError = SMART_IDE_ERROR;
        answer->DriverStatus.bIDEError = 0x04;  // ABRT
        r->information = at + kSendCmdOutHeader;
    }
    return STATUS_SUCCESS;
}

// The identify command is read from the input before AnswerIdentify overwrites the same buffer.
static NTSTATUS AnswerReceive(Request* r, const Drive* drive) {
    if (drive->refused & kRefuseIdentify) return STATUS_NOT_SUPPORTED;
    if (r->in < kSendCmdIn) return STATUS_INVALID_PARAMETER;
    return AnswerIdentify(r, 0, ((SENDCMDINPARAMS*)r->buffer)->irDriveRegs.bCommandReg, &drive->sector);
}

// Records the string's offset, copies it with its terminator and advances `at` past it.
static void PutString(UCHAR* base, ULONG* at, ULONG* offsetField, const char* text) {
    size_t n = TextLength(text) + 1;
    *offsetField = *at;
    memcpy(base + *at, text, n);
    *at += (ULONG)n;
}

// Reverses PutWordsText and trims trailing spaces and NULs, so the padded firmware words read back
// as "1.00". text needs 2 * (last - first + 1) + 1 bytes, which is 41 for the model.
static void SectorText(const Sector* sector, int first, int last, char* text) {
    int n = 0;
    for (int w = first; w <= last; w++) {
        text[n++] = (char)(sector->words[w] >> 8);
        text[n++] = (char)sector->words[w];
    }
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == 0)) n--;
    text[n] = 0;
}

// An existence query succeeds with no data. The full descriptor is built in a static buffer, and
// Size reports its full length while only as much as the output holds is copied. A caller with an
// 8-byte header buffer thus learns the size to ask for. Removable media follows bit 0x80 of word
// 0.
static NTSTATUS AnswerQuery(Request* r, const Drive* drive) {
    if (drive->refused & kRefuseQuery) return STATUS_NOT_SUPPORTED;
    if (r->in < sizeof(STORAGE_PROPERTY_QUERY)) return STATUS_INVALID_PARAMETER;
    STORAGE_PROPERTY_QUERY* query = (STORAGE_PROPERTY_QUERY*)r->buffer;
    if (query->PropertyId != StorageDeviceProperty) return STATUS_NOT_SUPPORTED;
    if (query->QueryType == PropertyExistsQuery) return STATUS_SUCCESS;
    if (query->QueryType != PropertyStandardQuery) return STATUS_INVALID_PARAMETER;
    if (r->out < sizeof(STORAGE_DESCRIPTOR_HEADER)) return STATUS_INVALID_PARAMETER;

    static UCHAR whole[sizeof(STORAGE_DEVICE_DESCRIPTOR) + 2 * kTextMax + 64];
    STORAGE_DEVICE_DESCRIPTOR* d = (STORAGE_DEVICE_DESCRIPTOR*)whole;
    memset(whole, 0, sizeof whole);
    d->Version = sizeof *d;
    d->RemovableMedia = (drive->sector.words[0] & 0x80) != 0;
    d->BusType = drive->bus;
    ULONG at = sizeof *d;
    char text[kTextMax];
    SectorText(&drive->sector, 27, 46, text);
    PutString(whole, &at, &d->ProductIdOffset, text);
    SectorText(&drive->sector, 23, 26, text);
    PutString(whole, &at, &d->ProductRevisionOffset, text);
    if (drive->hasStoredSerial) PutString(whole, &at, &d->SerialNumberOffset, drive->storedSerial);
    if (drive->hasSerialOffset) d->SerialNumberOffset = drive->serialOffset;
    d->Size = at;
    ULONG n = at < r->out ? at : r->out;
    memcpy(r->buffer, whole, n);
    r->information = n;
    return STATUS_SUCCESS;
}

// The whole answer is built first, then cut to the output length. Fewer bytes than the geometry
// plus DiskSize fail as too small, while a longer buffer gets the partition and detection parts as
// far as they fit. The defaults give 16383 * 16 * 63 * 512 = 8455200768 bytes.
static NTSTATUS AnswerGeometry(Request* r, const Drive* drive) {
    if (drive->refused & kRefuseGeometry) return STATUS_NOT_SUPPORTED;
    static UCHAR whole[FIELD_OFFSET(DISK_GEOMETRY_EX, Data) + sizeof(DISK_PARTITION_INFO) +
                       sizeof(DISK_DETECTION_INFO)];
    const USHORT* w = drive->sector.words;
    memset(whole, 0, sizeof whole);
    DISK_GEOMETRY_EX* g = (DISK_GEOMETRY_EX*)whole;
    g->Geometry.Cylinders.QuadPart = w[1];
    g->Geometry.MediaType = FixedMedia;
    g->Geometry.TracksPerCylinder = w[3];
    g->Geometry.SectorsPerTrack = w[6];
    g->Geometry.BytesPerSector = kSectorBytes;
    g->DiskSize.QuadPart = (LONGLONG)w[1] * w[3] * w[6] * kSectorBytes;
    // At Data, as Windows' own macro has it; mingw's DiskGeometryGetPartition points 8 bytes further.
    DISK_PARTITION_INFO* partition = (DISK_PARTITION_INFO*)g->Data;
    partition->SizeOfPartitionInfo = sizeof *partition;
    partition->PartitionStyle = PARTITION_STYLE_MBR;
    partition->Mbr.Signature = 0x5D15D15D;
    DISK_DETECTION_INFO* detection = (DISK_DETECTION_INFO*)((UCHAR*)partition + partition->SizeOfPartitionInfo);
    detection->SizeOfDetectInfo = sizeof *detection;
    detection->DetectionType = drive->detection;
    if (drive->detection != DetectNone) {
        detection->Int13.DriveSelect = 0x80;
        // Int13 cylinders are capped at 1023, so 16383 gives 1023 and 500 gives 499. Heads are
        // reported as their highest index: 16 gives 15.
        detection->Int13.MaxCylinders = w[1] > 1024 ? 1023 : w[1] - 1u;
        detection->Int13.SectorsPerTrack = w[6];
        detection->Int13.MaxHeads = w[3] - 1u;
        detection->Int13.NumberDrives = 1;
    }
    if (drive->detection == DetectExInt13) {
        detection->ExInt13.ExBufferSize = 0x1E;
        detection->ExInt13.ExFlags = 0x0002;
        detection->ExInt13.ExCylinders = w[1];
        detection->ExInt13.ExHeads = w[3];
        detection->ExInt13.ExSectorsPerTrack = w[6];
        detection->ExInt13.ExSectorsPerDrive = (ULONG64)w[1] * w[3] * w[6];
        detection->ExInt13.ExSectorSize = kSectorBytes;
    }
    if (r->out < sizeof(DISK_GEOMETRY) + sizeof(LARGE_INTEGER)) return STATUS_BUFFER_TOO_SMALL;
    ULONG n = sizeof whole < r->out ? sizeof whole : r->out;
    memcpy(r->buffer, whole, n);
    r->information = n;
    return STATUS_SUCCESS;
}

// IOCTL_SCSI_PASS_THROUGH in the caller's layout: a 32-bit caller of a 64-bit driver sends
// the 32-bit structure, told apart by its Length.
typedef struct {
    UCHAR* scsiStatus;
    ULONG* dataLength;
    ULONG cdbLength, senseLength, dataOffset, senseOffset;
    const UCHAR* cdb;
} PassThrough;

// The native layout is tried first by its Length. In a 64-bit build a 32-bit Length selects the
// 32-bit layout. Neither match returns FALSE, which the caller answers as an invalid parameter.
static BOOLEAN ReadPassThrough(Request* r, PassThrough* p) {
    if (r->in >= sizeof(SCSI_PASS_THROUGH) && ((SCSI_PASS_THROUGH*)r->buffer)->Length == sizeof(SCSI_PASS_THROUGH)) {
        SCSI_PASS_THROUGH* s = (SCSI_PASS_THROUGH*)r->buffer;
        *p = (PassThrough){&s->ScsiStatus, &s->DataTransferLength, s->CdbLength, s->SenseInfoLength,
                           (ULONG)s->DataBufferOffset, s->SenseInfoOffset, s->Cdb};
        return TRUE;
    }
#ifdef _WIN64
    if (r->in >= sizeof(SCSI_PASS_THROUGH32) &&
        ((SCSI_PASS_THROUGH32*)r->buffer)->Length == sizeof(SCSI_PASS_THROUGH32)) {
        SCSI_PASS_THROUGH32* s = (SCSI_PASS_THROUGH32*)r->buffer;
        *p = (PassThrough){&s->ScsiStatus, &s->DataTransferLength, s->CdbLength, s->SenseInfoLength,
                           s->DataBufferOffset, s->SenseInfoOffset, s->Cdb};
        return TRUE;
    }
#endif
    return FALSE;
}

static NTSTATUS AnswerPassThrough(Request* r, const Drive* drive) {
    if (drive->refused & kRefuseInquiry) return STATUS_NOT_SUPPORTED;
    PassThrough p;
    // Both the data range and the sense range must lie inside the output buffer from their
    // offsets, checked by subtraction so the sums cannot wrap.
    if (!ReadPassThrough(r, &p) || p.cdbLength > 16 || p.dataOffset > r->out ||
        *p.dataLength > r->out - p.dataOffset || p.senseOffset > r->out || p.senseLength > r->out - p.senseOffset)
        return STATUS_INVALID_PARAMETER;
    const UCHAR* cdb = p.cdb;
    ULONG allocation = (ULONG)cdb[3] << 8 | cdb[4];
    // Only a 6-byte INQUIRY with the EVPD bit for page 0x80 is answered, and only when an inquiry
    // serial was given. The answer is cut to the CDB's allocation length and to
    // DataTransferLength: serial "ABC" with allocation 255 and a 64-byte transfer returns 7 bytes.
    if (p.cdbLength == 6 && cdb[0] == 0x12 && (cdb[1] & 1) && cdb[2] == 0x80 && drive->hasInquirySerial) {
        UCHAR page[4 + 188];
        ULONG length = (ULONG)TextLength(drive->inquirySerial);
        page[0] = 0x00;  // direct-access device
        page[1] = 0x80;
        page[2] = 0;
        page[3] = (UCHAR)length;
        memcpy(page + 4, drive->inquirySerial, length);
        ULONG n = 4 + length;
        if (n > allocation) n = allocation;
        if (n > *p.dataLength) n = *p.dataLength;
        memcpy(r->buffer + p.dataOffset, page, n);
        *p.scsiStatus = 0;
        *p.dataLength = n;
        r->information = p.dataOffset + n;
    } else {
        // CHECK CONDITION, ILLEGAL REQUEST, invalid field in CDB: no such page.
        static const UCHAR sense[18] = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0};
        // The sense copy is cut to SenseInfoLength, and information covers the buffer up to the
        // sense data's end.
        ULONG n = p.senseLength < sizeof sense ? p.senseLength : sizeof sense;
        memcpy(r->buffer + p.senseOffset, sense, n);
        *p.scsiStatus = 2;
        *p.dataLength = 0;
        r->information = p.senseOffset + n;
    }
    return STATUS_SUCCESS;
}

// Any other code gives STATUS_INVALID_DEVICE_REQUEST, journaled as "unknown".
static NTSTATUS AnswerDrive(Request* r, ULONG code, const Drive* drive) {
    switch (code) {
        case kGetVersion: return AnswerVersion(r, drive);
        case kReceiveDriveData: return AnswerReceive(r, drive);
        case kQueryProperty: return AnswerQuery(r, drive);
        case kGeometryEx: return AnswerGeometry(r, drive);
        case kScsiPassThrough: return AnswerPassThrough(r, drive);
    }
    return STATUS_INVALID_DEVICE_REQUEST;
}

// Only the miniport identify request is served. Its input must hold the 28-byte SRB header and a
// 32-byte SENDCMDINPARAMS, with the expected header length, signature and control code. The answer
// goes after the header, and ReturnCode is cleared only when it succeeds.
static NTSTATUS AnswerPort(Request* r, ULONG code, const Port* port) {
    if (code != kScsiMiniport) return STATUS_INVALID_DEVICE_REQUEST;
    SRB_IO_CONTROL* srb = (SRB_IO_CONTROL*)r->buffer;
    if (r->in < kSrbHeader + kSendCmdIn || srb->HeaderLength != sizeof *srb ||
        RtlCompareMemory(srb->Signature, "SCSIDISK", 8) != 8 || srb->ControlCode != kMiniportIdentify)
        return STATUS_INVALID_PARAMETER;
    const SENDCMDINPARAMS* in = (const SENDCMDINPARAMS*)(r->buffer + kSrbHeader);
    UCHAR j = in->bDriveNumber;
    if (j > 1 || !port->drives[j].present) return STATUS_NO_SUCH_DEVICE;
    if (port->refused[j]) return STATUS_NOT_SUPPORTED;
    NTSTATUS status = AnswerIdentify(r, kSrbHeader, in->irDriveRegs.bCommandReg, &port->drives[j]);
    if (NT_SUCCESS(status)) srb->ReturnCode = 0;
    return status;
}

// The fail counter is consumed before the size check: "fail 2" makes the first two requests fail
// and the third answer. The answer has controller bytes 0 to 3, slot bytes 4 to 11, then the
// sectors. Undefined slots stay zero. A controller without an explicit state is present when
// either of its slots is defined; controller 1, for example, follows slots 2 and 3.
static NTSTATUS AnswerTrovisk(Request* r, ULONG code, Trovisk* trovisk) {
    if (code != kTroviskRequest) return STATUS_INVALID_DEVICE_REQUEST;
    if (trovisk->failing) {
        trovisk->failing--;
        return STATUS_UNSUCCESSFUL;
    }
    if (r->out < kTroviskAnswer) return STATUS_BUFFER_TOO_SMALL;
    memset(r->buffer, 0, kTroviskAnswer);
    for (int i = 0; i < kSlots; i++) {
        const Sector* slot = &trovisk->slots[i];
        if (slot->present) {
            CopySector(r->buffer + 12 + kSectorBytes * i, slot);
            r->buffer[4 + i] = !trovisk->slotAbsent[i];
        }
    }
    for (int c = 0; c < kControllers; c++)
        r->buffer[c] = trovisk->controller[c] >= 0 ? (UCHAR)trovisk->controller[c]
                                                    : trovisk->slots[2 * c].present || trovisk->slots[2 * c + 1].present;
    r->information = kTroviskAnswer;
    return STATUS_SUCCESS;
}

// ---- Dispatch ----

static const char* StatusWord(NTSTATUS status) {
    // These are the words the journal shows after "->"; other statuses appear as "error".
    switch (status) {
        case STATUS_SUCCESS: return "ok";
        case STATUS_NOT_SUPPORTED: return "refused";
        case STATUS_INVALID_PARAMETER: return "invalid";
        case STATUS_BUFFER_TOO_SMALL: return "too-small";
        case STATUS_INVALID_DEVICE_REQUEST: return "unknown";
        case STATUS_NO_SUCH_DEVICE: return "no-device";
        case STATUS_UNSUCCESSFUL: return "failed";
    }
    return "error";
}

// Status and Information must be set before IoCompleteRequest; the IRP is not touched after it.
static NTSTATUS Complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

// A missing system buffer counts as empty input and output, so every answer fails its size checks.
// The input is journaled before answering, because answers overwrite it. The line has room for up
// to 1024 logged bytes at 3 characters each, plus 200 for the rest. If the allocation fails,
// nothing is journaled, but the request is still answered.
static NTSTATUS NTAPI DispatchControl(PDEVICE_OBJECT device, PIRP irp) {
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    Extension* ext = device->DeviceExtension;
    ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
    Request r = {irp->AssociatedIrp.SystemBuffer, stack->Parameters.DeviceIoControl.InputBufferLength,
                 stack->Parameters.DeviceIoControl.OutputBufferLength, 0};
    if (!r.buffer) r.in = r.out = 0;

    enum { kLogged = 1024 };
    ULONG capacity = 200 + 3 * kLogged;
    char* text = ExAllocatePoolWithTag(PagedPool, capacity, kPoolTag);
    Line line = {text, 0, text ? capacity : 0};
    Put(&line, ext->name);
    Put(&line, " ioctl ");
    PutHex(&line, code, 8);
    Put(&line, " out ");
    PutNumber(&line, r.out);
    Put(&line, " in");
    if (!r.in) Put(&line, " -");
    for (ULONG i = 0; i < r.in && i < kLogged; i++) {
        Put(&line, " ");
        PutHex(&line, r.buffer[i], 2);
    }

    NTSTATUS status;
    if (ext->kind == kKindDrive) status = AnswerDrive(&r, code, &g_machine->drives[ext->index]);
    else if (ext->kind == kKindPort) status = AnswerPort(&r, code, &g_machine->ports[ext->index]);
    else status = AnswerTrovisk(&r, code, &g_machine->trovisk);
    if (!NT_SUCCESS(status)) r.information = 0;

    Put(&line, " -> ");
    Put(&line, StatusWord(status));
    if (NT_SUCCESS(status)) {
        Put(&line, " ");
        PutNumber(&line, r.information);
    }
    if (text) {
        Journal(&line);
        ExFreePoolWithTag(text, kPoolTag);
    }
    return Complete(irp, status, r.information);
}

// Every open succeeds; the journal records the share access as a decimal number.
static NTSTATUS NTAPI DispatchCreate(PDEVICE_OBJECT device, PIRP irp) {
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    Extension* ext = device->DeviceExtension;
    char text[120];
    Line line = {text, 0, sizeof text};
    Put(&line, ext->name);
    Put(&line, " open share ");
    PutNumber(&line, stack->Parameters.Create.ShareAccess);
    Journal(&line);
    return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS NTAPI DispatchClose(PDEVICE_OBJECT device, PIRP irp) {
    JournalText(((Extension*)device->DeviceExtension)->name, " close");
    return Complete(irp, STATUS_SUCCESS, 0);
}

// Cleanup is completed without a journal entry, unlike close.
static NTSTATUS NTAPI DispatchCleanup(PDEVICE_OBJECT device, PIRP irp) {
    (void)device;
    return Complete(irp, STATUS_SUCCESS, 0);
}

// Any other major function is journaled by its number and refused.
static NTSTATUS NTAPI DispatchOther(PDEVICE_OBJECT device, PIRP irp) {
    char text[80];
    Line line = {text, 0, sizeof text};
    Put(&line, ((Extension*)device->DeviceExtension)->name);
    Put(&line, " request ");
    PutNumber(&line, IoGetCurrentIrpStackLocation(irp)->MajorFunction);
    Journal(&line);
    return Complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
}

// ---- Devices ----

static void AppendWide(WCHAR* target, const char* text) {
    while (*target) target++;
    // Appends at the existing terminator and widens each byte, copying the terminator too. The
    // target must be a terminated wide string with room left.
    while ((*target++ = (WCHAR)(unsigned char)*text++)) {
    }
}

// Capacity 12 leaves room for ten digits and the terminator written after them.
static void NumberText(char* text, ULONG value) {
    Line line = {text, 0, 12};
    PutNumber(&line, value);
    text[line.length] = 0;
}

// The name forms both \Device\Simdisk<name> and \DosDevices\<name>, so "PhysicalDrive3" is opened
// from user mode as \\.\PhysicalDrive3. When the link fails, the device stays on the driver's list
// with link.Length 0, and the failure makes DriverEntry unload everything.
static NTSTATUS AddDevice(PDRIVER_OBJECT driver, int kind, int index, const char* name, DEVICE_TYPE type) {
    WCHAR deviceText[64] = L"\\Device\\Simdisk";
    AppendWide(deviceText, name);
    UNICODE_STRING deviceName;
    RtlInitUnicodeString(&deviceName, deviceText);
    PDEVICE_OBJECT device;
    NTSTATUS status = IoCreateDevice(driver, sizeof(Extension), &deviceName, type, 0, FALSE, &device);
    if (!NT_SUCCESS(status)) {
        JournalText("cannot create the device for ", name);
        return status;
    }
    Extension* ext = device->DeviceExtension;
    memset(ext, 0, sizeof *ext);
    ext->kind = kind;
    ext->index = index;
    memcpy(ext->name, name, TextLength(name) + 1);
    memcpy(ext->linkText, L"\\DosDevices\\", sizeof L"\\DosDevices\\");
    AppendWide(ext->linkText, name);
    RtlInitUnicodeString(&ext->link, ext->linkText);
    device->Flags |= DO_BUFFERED_IO;
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    status = IoCreateSymbolicLink(&ext->link, &deviceName);
    if (!NT_SUCCESS(status)) {
        JournalText("cannot create the link for ", name);
        ext->link.Length = 0;
    }
    return status;
}

// IoDeleteDevice removes each device from driver->DeviceObject, which is what ends the loop.
// "unloaded" is journaled before the journal is closed.
static void NTAPI Unload(PDRIVER_OBJECT driver) {
    while (driver->DeviceObject) {
        PDEVICE_OBJECT device = driver->DeviceObject;
        Extension* ext = device->DeviceExtension;
        if (ext->link.Length) IoDeleteSymbolicLink(&ext->link);
        IoDeleteDevice(device);
    }
    if (g_machine) ExFreePoolWithTag(g_machine, kPoolTag);
    g_machine = NULL;
    JournalText("unloaded", "");
    if (g_journal) ZwClose(g_journal);
    g_journal = NULL;
}

// The journal is emptied on every load and then appended to. The dispatch table is set before
// ReadMachine, so a parse error can still unload through Unload. Devices are then created in a
// fixed order: drives, ports, then TROVISK. The first failure stops creation and unloads.
NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath) {
    (void)registryPath;
    g_journal = OpenFile(L"\\??\\C:\\simdisk\\journal.txt", FILE_APPEND_DATA, FILE_OVERWRITE_IF);
    g_machine = ExAllocatePoolWithTag(NonPagedPool, sizeof *g_machine, kPoolTag);
    if (!g_machine) return STATUS_INSUFFICIENT_RESOURCES;
    memset(g_machine, 0, sizeof *g_machine);
    for (int i = 0; i <= IRP_MJ_MAXIMUM_FUNCTION; i++) driver->MajorFunction[i] = DispatchOther;
    driver->MajorFunction[IRP_MJ_CREATE] = DispatchCreate;
    driver->MajorFunction[IRP_MJ_CLOSE] = DispatchClose;
    driver->MajorFunction[IRP_MJ_CLEANUP] = DispatchCleanup;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = DispatchControl;
    driver->DriverUnload = Unload;

    NTSTATUS status = ReadMachine(g_machine);
    char name[24], number[12];
    for (int n = 1; n < kDrives && NT_SUCCESS(status); n++) {
        if (!g_machine->drives[n].sector.present) continue;
        NumberText(number, n);
        // Copying 14 bytes includes the terminator, so the number overwrites it from index 13:
        // drive 7 becomes "PhysicalDrive7".
        memcpy(name, "PhysicalDrive", 14);
        memcpy(name + 13, number, TextLength(number) + 1);
        status = AddDevice(driver, kKindDrive, n, name, FILE_DEVICE_DISK);
    }
    for (int p = 0; p < kPorts && NT_SUCCESS(status); p++) {
        if (!g_machine->ports[p].drives[0].present && !g_machine->ports[p].drives[1].present) continue;
        NumberText(number, p);
        // The port name gets its number and then a colon: port 3 becomes "Scsi3:".
        memcpy(name, "Scsi", 5);
        memcpy(name + 4, number, TextLength(number) + 1);
        memcpy(name + TextLength(name), ":", 2);
        status = AddDevice(driver, kKindPort, p, name, FILE_DEVICE_CONTROLLER);
    }
    if (NT_SUCCESS(status) && g_machine->trovisk.present)
        status = AddDevice(driver, kKindTrovisk, 0, "TROVISK", 0x8000);
    if (!NT_SUCCESS(status)) {
        Unload(driver);
        return status;
    }
    JournalText("started", "");
    return STATUS_SUCCESS;
}
