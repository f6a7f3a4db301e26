#pragma once

#include <windows.h>

// Counts the opens that ask for a new file (CREATE_NEW), through either family's CreateFile,
// while it lives: it takes the place of both in this executable's import table, where the
// code under test finds them, and puts the originals back when it goes.
class NewFileOpens {
public:
    NewFileOpens();
    ~NewFileOpens();
    NewFileOpens(const NewFileOpens&) = delete;
    NewFileOpens& operator=(const NewFileOpens&) = delete;

    int Count() const;
};
