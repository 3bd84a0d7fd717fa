#include "tools/packbuilder/publish.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "packlauncher/signing/update_info_keys.h"
#include "packlauncher/signing/update_signature.h"
#include "packlauncher/support/sub.h"
#include "tools/packbuilder/package_inspect.h"
#include "tools/packbuilder/publish_deltas.h"

namespace pd {

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
    std::fprintf(stderr, "packbuilder publish: %s\n", message.c_str());
    return 1;
}

void Line(std::string& text, std::string_view key, const std::string& value) {
    text.append(key);
    text += "=" + value + "\r\n";
}

void Flag(std::string& text, std::string_view key, bool set) { Line(text, key, set ? "1" : "0"); }

void Header(std::string& text, std::string_view section) {
    text += "[";
    text.append(section);
    text += "]\r\n";
}

std::string FileNameOnly(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "--name value" pairs and "--name" switches, each allowed only when known.
struct ParsedWords {
    std::map<std::string, std::string> values;
    std::set<std::string> switches;
    std::vector<std::string> deltaFrom;  // --delta-from, any number of times
};

const std::set<std::string> kValued = {"--out",
                                       "--package",
                                       "--inform",
                                       "--version",
                                       "--stamp",
                                       "--url",
                                       "--program-name",
                                       "--shutdown",
                                       "--running-process",
                                       "--valid-versions",
                                       "--inform-url",
                                       "--inform-width",
                                       "--inform-height",
                                       "--sign",
                                       "--sequence",
                                       "--expires-days",
                                       "--rollout-days"};
const std::set<std::string> kSwitches = {"--restart",
                                         "--confirm-download",
                                         "--force-download",
                                         "--confirm-install",
                                         "--force-install",
                                         "--background",
                                         "--inform-finish",
                                         "--remove-startup-shortcut",
                                         "--remove-check-shortcut",
                                         "--allow-key-change",
                                         "--end-signed-updates",
                                         "--critical"};

bool Parse(const std::vector<std::string>& words, ParsedWords& parsed, std::string& error) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--delta-from") {
            if (i + 1 >= words.size()) {
                error = "option \"--delta-from\" needs a value";
                return false;
            }
            parsed.deltaFrom.push_back(words[++i]);
        } else if (kValued.count(words[i]) != 0) {
            if (i + 1 >= words.size()) {
                error = "option \"" + words[i] + "\" needs a value";
                return false;
            }
            parsed.values[words[i]] = words[i + 1];
            ++i;
        } else if (kSwitches.count(words[i]) != 0) {
            parsed.switches.insert(words[i]);
        } else {
            error = "unknown option \"" + words[i] + "\" (see packbuilder publish --help)";
            return false;
        }
    }
    return true;
}

bool Number(const ParsedWords& parsed, const std::string& name, int64_t& value,
            std::string& error) {
    const auto found = parsed.values.find(name);
    if (found == parsed.values.end()) return true;
    const int64_t number = SUB::ToInt64(found->second, INT64_MIN);
    if (number == INT64_MIN || std::to_string(number) != SUB::Trim(found->second)) {
        error = "option \"" + name + "\" needs a whole number, not \"" + found->second + "\"";
        return false;
    }
    value = number;
    return true;
}

}  // namespace

std::string ShutDownMethodText(const std::string& name) {
    static const std::map<std::string, std::string> kShort = {
        {"message-box", "Issue a Message Box"},
        {"close", "Using WM_CLOSE"},
        {"quit", "Using WM_QUIT"},
        {"terminate", "Using Terminate Process"},
        {"none", "Don't Shut Down"}};
    const auto found = kShort.find(name);
    if (found != kShort.end()) return found->second;
    for (const auto& [shortName, text] : kShort) {
        if (text == name) return text;
    }
    return "";
}

std::string CheckPublishSettings(const PublishSettings& s) {
    if (s.version <= 0) return "--version must be a number above 0";
    if (s.downloadUrl.empty()) return "--url is needed: where the agents find the package";
    if (!s.autoInform && s.updateFile.empty()) return "give --package or --inform";
    if (s.validVersions.find_first_not_of("0123456789,") != std::string::npos) {
        return "--valid-versions is a list of version numbers joined by bare commas (\"3,4,5\"): "
               "the agent compares exact text, so a space would make its version never match";
    }
    if (s.rolloutDays < 0 || s.rolloutDays > 365) return "--rollout-days is 0 to 365 days";
    if (s.forceDownload && !s.confirmDownload) return "--force-download needs --confirm-download";
    if (s.forceInstall && !s.confirmInstall) return "--force-install needs --confirm-install";
    if (!s.autoInform && s.runningProcess.empty() && s.restartProcess) {
        return "--restart needs --running-process: the program to start again";
    }
    return "";
}

std::string UpdateInformationText(const PublishSettings& s) {
    namespace keys = info_keys;
    std::string text;
    Header(text, keys::kNewSetup);
    Line(text, keys::kDownloadUrlUpdate, s.downloadUrl);
    Line(text, keys::kNameOfUpdateFile, s.updateFile);
    Line(text, keys::kSizeOfUpdateFile, std::to_string(s.updateSize));
    Line(text, keys::kVersionNew, std::to_string(s.version));
    Line(text, keys::kStamp, std::to_string(s.stamp));
    Line(text, keys::kValidVersions, s.validVersions);
    Line(text, keys::kProgramName, s.programName);
    Flag(text, keys::kConfirmDownload, s.confirmDownload);
    Flag(text, keys::kConfirmDownloadForce, s.forceDownload);
    Flag(text, keys::kConfirmInstall, s.confirmInstall);
    Flag(text, keys::kConfirmInstallForce, s.forceInstall);
    Flag(text, keys::kBackgroundUpdate, s.backgroundUpdate);
    Line(text, keys::kShutDownMethod, s.shutDownMethod);
    Line(text, keys::kRunningProcess, s.runningProcess);
    Flag(text, keys::kRestartProcess, s.restartProcess);
    Flag(text, keys::kInformFinish, s.informFinish);
    Flag(text, keys::kRemoveStartUpShortcut, s.removeStartUpShortcut);
    Flag(text, keys::kRemoveCheckShortcut, s.removeCheckShortcut);
    if (s.rolloutDays > 0) {
        Line(text, keys::kRolloutStart, UtcText(s.rolloutStart));
        Line(text, keys::kRolloutDays, std::to_string(s.rolloutDays));
    }
    if (s.critical) Flag(text, keys::kCritical, true);
    text += "\r\n";
    Header(text, keys::kGeneral);
    Line(text, keys::kAutoInform, s.autoInform ? "1" : "0");
    text += "\r\n";
    Header(text, keys::kAutoInformSection);
    Line(text, keys::kDownloadUrlInform, s.informUrl);
    Line(text, keys::kNameOfInformFile, s.informFile);
    Line(text, keys::kSizeOfInformFile, std::to_string(s.informSize));
    Line(text, keys::kAutoInformWidth, std::to_string(s.informWidth));
    Line(text, keys::kAutoInformHeight, std::to_string(s.informHeight));
    if (!s.deltas.empty()) {
        text += "\r\n";
        Header(text, keys::kDeltas);
        for (size_t i = 0; i < s.deltas.size(); ++i)
            Line(text, DeltaListingKey(i), DeltaListingText(s.deltas[i]));
    }
    return text;
}

std::string PublishHelpText() {
    return R"(packbuilder publish: write the update information file for an update.

  packbuilder publish --out app.info --package app_v2.exe --version 2
                      --url http://example.com/updates [options]
  packbuilder publish --out app.info --inform news.txt --version 2
                      --url http://example.com/updates [options]

Put the written file and the package (or inform file) together in the folder
or web location given by --url. Its name must be the update information file
name the installed agents were built with (packbuilder build --info-file), and
the package must carry the same token as their installation
(packbuilder build --token). An agent acts only when the published version is
higher than the version it installed.

What gets published:
  --package FILE       the update package (a setup package built by packbuilder
                       build). Its size and name are written; the agent
                       downloads it, checks size and token and runs its engine.
  --inform FILE        instead of an update: a news file (packbuilder inform)
                       that the agent shows in a window, once per version.
  --out FILE           where to write the information file.
  --url BASE           where the agents fetch the package or news file from: a
                       web address (http://...), a folder or a share (\\srv\pub).
  --version N          the version you publish. Agents whose installed version
                       is N or higher do nothing; after installing they record
                       N as their version.
  --stamp N            publication stamp (default: the time of publishing). A
                       new stamp makes agents ask again at once, even when the
                       user declined this version recently.
  --valid-versions L   only installed versions in this list get the update,
                       e.g. "3,4,5" (bare commas, no spaces). Default: all.
  --program-name NAME  shown in place of PROG_NAME in the agent's questions.

Asking the user:
  --confirm-download   ask before downloading (the agent's window shows the
                       download). With --force-download it only tells the
                       user, who cannot decline.
  --confirm-install    ask before installing; --force-install only tells.
  --inform-finish      tell the user when the update has been installed.
  --background         run the setup engine without its window.

The running program:
  --running-process PATH  the program to close before installing and to start
                       again after it. May use the installation's folder macros.
  --shutdown METHOD    how to close it: message-box (ask the user to close it,
                       again and again until it is closed), close (WM_CLOSE to
                       its window), quit (WM_QUIT), terminate (end that very
                       program file's process), none (leave it running). Without
                       this option the agent only waits up to a second for it.
  --restart            start the program again after the update when the agent
                       closed it (also when the installation failed).
  --remove-startup-shortcut, --remove-check-shortcut
                       remove the installation's start-up or check-for-update
                       shortcut after a successful update.

Phased rollout:
  --rollout-days N     installations take the update in seven groups (by a
                       random id each installation got at its install): group
                       g from the time of publishing plus g x N/7 days on. A
                       waiting agent logs the day its group is due. A check the
                       user asks for (/TEST=2) does not wait.
  --critical           every installation at once, also with --rollout-days.

The news window (with --inform):
  --inform-url URL     the address the window's button opens. With an empty
                       message the address is opened directly.
  --inform-width N, --inform-height N   the window's size (default 360 x 360).

Deltas (with --package):
  --delta-from OLD.exe  an earlier package (may be given up to 8 times): a delta
                       from it is written beside the written file, named
                       <package stem>.from-<16 hex of OLD's SHA-256>.delta,
                       checked (it must rebuild this package's files exactly)
                       and listed in [Deltas]. Put the deltas beside the
                       package; an agent whose installed package is OLD
                       downloads the delta instead and falls back to the
                       package whenever the delta does not serve.

Signing (for agents built with packbuilder build --update-key):
  --sign PRIV          sign the written file with the private key file PRIV
                       (packbuilder keygen). The signature covers every byte of
                       the file, the package's (or news file's) SHA-256, the
                       package token and the information file's name. Sign
                       last: an agent with the key refuses the update when
                       anything of it changed afterwards, when the signature is
                       missing, when it was made with a key the agent does not
                       carry, or for another product. Agents without a key
                       ignore the signature.
  --sequence N         the publication's sequence number (default: the time of
                       signing in seconds since 1970). An agent refuses any
                       other publication whose sequence is not above the last
                       one it accepted: older publications cannot be replayed.
  --expires-days D     the publication expires D days after signing (default
                       90). Agents refuse it afterwards: publish (sign) again
                       before then.
  --allow-key-change   sign a package whose agents carry another key than the
                       signing key (without it, such a package is refused: its
                       agents would refuse every later update signed with this
                       key).
  --end-signed-updates sign a package whose agents carry no key at all. Such
                       agents accept any update information, signed or not:
                       whoever can answer for the update server installs what
                       they like. Without this switch such a package is
                       refused.

Testing before you publish to everyone: on a test machine set, under
HKEY_CURRENT_USER\Software\Velantis\Instally\AutoUpdate, the text values
TestMode=1, TestModeDate=today's date as 13-DEC-2026 and TestModeURL=a folder
holding the information file and the package. For that day the agent probes
every 5 seconds and reads only that folder. "AgentName.exe /TEST=2" beside the
installation asks for a check at once, with a question first and feedback when
there is nothing to do.
)";
}

int PublishCommand(const std::vector<std::string>& words, const PublishSigner& sign) {
    for (const std::string& word : words) {
        if (word == "--help" || word == "-h") {
            std::fputs(PublishHelpText().c_str(), stdout);
            return 0;
        }
    }
    ParsedWords parsed;
    std::string error;
    if (!Parse(words, parsed, error)) return Fail(error);
    const auto value = [&parsed](const std::string& name) {
        const auto found = parsed.values.find(name);
        return found == parsed.values.end() ? std::string() : found->second;
    };
    const auto has = [&parsed](const std::string& name) {
        return parsed.switches.count(name) != 0;
    };
    if (value("--out").empty()) return Fail("--out is needed");
    if (value("--package").empty() == value("--inform").empty()) {
        return Fail("give exactly one of --package and --inform");
    }

    PublishSettings s;
    s.autoInform = !value("--inform").empty();
    const std::string published = s.autoInform ? value("--inform") : value("--package");
    std::error_code code;
    const uintmax_t size = fs::file_size(fs::u8path(published), code);
    if (code) return Fail("cannot read \"" + published + "\"");
    if (s.autoInform) {
        s.informFile = FileNameOnly(published);
        s.informSize = static_cast<int64_t>(size);
    } else {
        s.updateFile = FileNameOnly(published);
        s.updateSize = static_cast<int64_t>(size);
        // An agent downloads and checks an update as one file: the later
        // volumes of a set would be read unchecked from beside it.
        const PackageReport report = InspectPackageFile(published);
        if (report.volumes.size() > 1 || report.info.MoreVolumesFlag() ||
            report.info.SpanCdFlag()) {
            return Fail("the package \"" + published +
                        "\" has several volumes: agents refuse such an update; build the "
                        "update without --volume-size");
        }
    }
    s.downloadUrl = value("--url");
    s.stamp = std::chrono::duration_cast<std::chrono::seconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    if (!Number(parsed, "--version", s.version, error) ||
        !Number(parsed, "--stamp", s.stamp, error) ||
        !Number(parsed, "--inform-width", s.informWidth, error) ||
        !Number(parsed, "--inform-height", s.informHeight, error) ||
        !Number(parsed, "--rollout-days", s.rolloutDays, error)) {
        return Fail(error);
    }
    s.validVersions = value("--valid-versions");
    s.programName = value("--program-name");
    s.runningProcess = value("--running-process");
    if (!value("--shutdown").empty()) {
        s.shutDownMethod = ShutDownMethodText(value("--shutdown"));
        if (s.shutDownMethod.empty()) {
            return Fail("--shutdown is one of message-box, close, quit, terminate, none");
        }
    }
    s.restartProcess = has("--restart");
    s.confirmDownload = has("--confirm-download");
    s.forceDownload = has("--force-download");
    s.confirmInstall = has("--confirm-install");
    s.forceInstall = has("--force-install");
    s.backgroundUpdate = has("--background");
    s.informFinish = has("--inform-finish");
    s.removeStartUpShortcut = has("--remove-startup-shortcut");
    s.removeCheckShortcut = has("--remove-check-shortcut");
    s.informUrl = value("--inform-url");
    s.rolloutStart = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    s.critical = has("--critical");
    error = CheckPublishSettings(s);
    if (!error.empty()) return Fail(error);
    const std::string keyFile = value("--sign");
    if (!keyFile.empty() && !sign) return Fail("--sign is not available in this build");

    if (!parsed.deltaFrom.empty()) {
        if (s.autoInform) return Fail("--delta-from needs --package");
        std::string folder = fs::u8path(value("--out")).parent_path().string();
        if (folder.empty()) folder = ".";
        if (!MakePublishedDeltas(published, parsed.deltaFrom, folder, &s.deltas, &error))
            return Fail(error);
        for (const DeltaListing& delta : s.deltas)
            std::printf("delta %s: %llu bytes from the package with SHA-256 %s\n",
                        delta.file.c_str(), static_cast<unsigned long long>(delta.size),
                        delta.baseSha256.c_str());
    }
    const std::string text = UpdateInformationText(s);
    std::ofstream out(fs::u8path(value("--out")), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) return Fail("cannot write \"" + value("--out") + "\"");
    out.close();
    const bool signingOption = !value("--sequence").empty() || !value("--expires-days").empty() ||
                               has("--allow-key-change") || has("--end-signed-updates");
    if (keyFile.empty() && signingOption) {
        return Fail(
            "--sequence, --expires-days, --allow-key-change and --end-signed-updates need --sign");
    }
    KeyChangeConsent consent;
    consent.toAnotherKey = has("--allow-key-change");
    consent.toNoKey = has("--end-signed-updates");
    if (!keyFile.empty() && !sign(value("--out"), published, keyFile, value("--sequence"),
                                  value("--expires-days"), consent, &error)) {
        // An unsigned file would be refused by every agent with the key: none
        // is left behind.
        std::error_code ignored;
        fs::remove(fs::u8path(value("--out")), ignored);
        return Fail("cannot sign: " + error);
    }
    std::printf("%s: version %lld, %s %s (%lld bytes), stamp %lld\n", value("--out").c_str(),
                static_cast<long long>(s.version), s.autoInform ? "news" : "package",
                published.c_str(), static_cast<long long>(size), static_cast<long long>(s.stamp));
    if (!keyFile.empty()) std::printf("signed with %s\n", keyFile.c_str());
    if (!keyFile.empty() && consent.toNoKey) {
        std::printf(
            "--end-signed-updates: the agents this update installs carry no update key; "
            "they will accept any later update information without a signature\n");
    }
    return 0;
}

}  // namespace pd
