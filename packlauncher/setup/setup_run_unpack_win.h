// The setup run's call of the unpacker: the disk prompt and captions of the
// own package's language, the "ForcePrompt" setting, the stub's progress bars.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "packlauncher/setup/held_unpack_files_win.h"
#include "packlauncher/setup/setup_context_win.h"

namespace pd {

enum class SetupUnpackStatus {
    Complete,  // every block was read (the checksum flag still says whether it was good)
    Damaged,   // the package is damaged: errorText says how; nothing may start
    Stopped,   // a write failed (already reported) or a close request stopped it
};

struct SetupUnpackOutcome {
    std::string startEntry;  // empty: nothing to start
    bool checksumGood = false;
    SetupUnpackStatus status = SetupUnpackStatus::Complete;
    std::string errorText;
    // The stub's exit code when the run ends here (setup_exit_codes.h); 0 for
    // a complete unpacking and for a close request.
    int32_t exitCode = 0;
    // The unpacked files and folders, held until this goes (after the engine
    // has exited); a complete outcome holds every file it wrote.
    std::shared_ptr<HeldUnpackFiles> held;
};

// The outcome once the user has asked to close: nothing starts, no box, exit
// code 0, unless an error met before the close (damage, a failed write, a
// cancelled disk prompt) already ended the run. A close during the integrity
// pass cuts that pass short, so its failed checksum is no sign of damage.
SetupUnpackOutcome StoppedByClose(SetupUnpackOutcome outcome);

SetupUnpackOutcome UnpackSetupPackage(SetupContext& run, const std::string& package,
                                      const std::string& folder,
                                      const std::string& agentName);

}  // namespace pd
