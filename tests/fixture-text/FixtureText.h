/* What the in-system test fixtures share: the journal line and the reading of their
 * one-statement-a-line machine descriptions. */
#pragma once

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The path of the file called name beside the fixture's own module; FALSE when it is too long. */
static inline BOOL PathBeside(HINSTANCE module, const char* name, char (*path)[MAX_PATH]) {
    DWORD n = GetModuleFileNameA(module, *path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return FALSE;
    char* slash = strrchr(*path, '\\');
    size_t directory = slash ? (size_t)(slash + 1 - *path) : 0;
    if (directory + strlen(name) >= MAX_PATH) return FALSE;
    strcpy(*path + directory, name);
    return TRUE;
}

/* One line appended to the file at path; journals are read back by the cases. */
static inline void Append(const char* path, const char* format, ...) {
    FILE* file = fopen(path, "ab");
    if (!file) return;
    va_list args;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
    fputc('\n', file);
    fclose(file);
}

typedef struct {
    const char* p;
    int line;
    char error[200];
} Parser;

static inline void SkipBlanks(Parser* in) {
    while (*in->p == ' ' || *in->p == '\t' || *in->p == '\r') in->p++;
}

/* Keeps the first error only; always 0, so that a reader can return it. */
static inline int Fail(Parser* in, const char* what) {
    if (!in->error[0]) snprintf(in->error, sizeof in->error, "line %d: %s", in->line, what);
    return 0;
}

static inline int Word(Parser* in, char* out, size_t size) {
    SkipBlanks(in);
    size_t n = 0;
    while (isalnum((unsigned char)*in->p) || *in->p == '-') {
        if (n + 1 < size) out[n++] = *in->p;
        in->p++;
    }
    out[n] = 0;
    return n > 0;
}

/* A decimal or 0x number of at most max. */
static inline int Number(Parser* in, unsigned long max, unsigned long* value) {
    SkipBlanks(in);
    if (!isdigit((unsigned char)*in->p)) return Fail(in, "number expected");
    char* end;
    *value = strtoul(in->p, &end, 0);
    in->p = end;
    if (*value > max) return Fail(in, "number out of range");
    return 1;
}

static inline int Colon(Parser* in) {
    SkipBlanks(in);
    if (*in->p != ':') return Fail(in, "':' expected");
    in->p++;
    return 1;
}

/* Reads the description at path, each line through readStatement (which may leave a
 * comment behind the statement). -1: no such file; 1: read; 0: a line is wrong, and
 * in->error says which and why. */
static inline int ReadDescription(const char* path, int (*readStatement)(Parser*), Parser* in) {
    static char text[65536];
    in->p = text;
    in->line = 0;
    in->error[0] = 0;
    FILE* file = fopen(path, "rb");
    if (!file) return -1;
    size_t length = fread(text, 1, sizeof text - 1, file);
    int tooLong = !feof(file);
    fclose(file);
    text[length] = 0;
    if (tooLong) return Fail(in, "file too long");
    while (!in->error[0] && *in->p) {
        in->line++;
        char* end = strchr(in->p, '\n');
        if (end) *end = 0;
        if (readStatement(in)) {
            SkipBlanks(in);
            if (*in->p && *in->p != '#') Fail(in, "unexpected text at the end");
        }
        if (!end) break;
        in->p = end + 1;
    }
    return in->error[0] ? 0 : 1;
}
