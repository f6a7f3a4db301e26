#pragma once

#include "framework/WinApp.h"

// Shows the main dialog and ends the program when it closes.
class CVarnolApp : public CWinApp {
public:
    CVarnolApp() = default;
    ~CVarnolApp() override;

    BOOL InitInstance() override;
};
