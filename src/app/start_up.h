#pragma once

#include "app/app.h"

namespace kakiro {

// Builds the main window from the command line and runs the event loop.
// A failure while building or one escaping the loop writes the crash log
// and ends the program with status 1.
int run_app(int argc, char** argv, const TabFactory& tabs = TabFactory::standard());

}  // namespace kakiro
