// packbuilder: builds setup packages (disk, span-CD, internet, update agent),
// inform files and update information files, signs them, and inspects packages. See `packbuilder
// --help`.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/packbuilder/packbuilder_commands.h"
#include "tools/packbuilder/packbuilder_help.h"
#include "tools/packbuilder/packbuilder_sign_commands.h"
#include "tools/packbuilder/publish.h"
#include "tools/packbuilder/sign_information.h"

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const pd::Words words(argv + std::min(argc, 2), argv + argc);
    if (command == "publish") return pd::PublishCommand(words, pd::SignPublication);
    for (const std::string& word : words) {
        if (word == "--help" || word == "-h") {
            std::fputs(pd::HelpText(command).c_str(), stdout);
            return 0;
        }
    }
    if (command == "build") return pd::BuildCommand(words);
    if (command == "web") return pd::WebCommand(words);
    if (command == "inform") return pd::InformCommand(words);
    if (command == "inspect") return pd::InspectCommand(words);
    if (command == "delta") return pd::DeltaCommand(words);
    if (command == "keygen") return pd::KeygenCommand(words);
    if (command == "sign") return pd::SignCommand(words);
    if (command == "verify") return pd::VerifyCommand(words);
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(pd::HelpText(words.empty() ? "" : words[0]).c_str(), stdout);
        return 0;
    }
    std::fputs(pd::HelpText("").c_str(), stderr);
    return 1;
}
