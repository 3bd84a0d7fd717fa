#include "tools/packbuilder/packbuilder_help.h"

namespace pd {

namespace {

const char kOverview[] =
    "packbuilder: makes setup packages for the setup stub (packlauncher.exe).\n"
    "\n"
    "A package is the stub executable with the files of a folder appended to it.\n"
    "When the user runs it, the stub checks it, unpacks every file into a fresh\n"
    "temporary folder, starts the start file (normally the setup engine) and\n"
    "deletes the folder when the engine has finished.\n"
    "\n"
    "Commands:\n"
    "  packbuilder build   --out PKG --stub STUB --dir FOLDER [options]\n"
    "        a disk package, a span-CD set (--volume-size) or an update agent\n"
    "  packbuilder web     --out WEBSTUB --stub STUB --package SETUPFILE --url BASE [options]\n"
    "        an internet package: a small stub that downloads SETUPFILE and runs it\n"
    "  packbuilder inform  --out FILE --token T --message-file MSG [--scramble [--key N]]\n"
    "        an inform file for the update agent's news window\n"
    "  packbuilder publish --out INFOFILE --package PKG --version N --url BASE [options]\n"
    "        the update information file that installed agents download to find\n"
    "        an update (or news, with --inform); --sign PRIV signs it\n"
    "  packbuilder delta   --base OLD --new NEW --out DELTA\n"
    "        a delta update that rebuilds package NEW's files from package OLD's\n"
    "  packbuilder inspect PKG | DELTA\n"
    "        shows and verifies a package (exit code 1 when it does not verify),\n"
    "        or shows a delta's header and files\n"
    "  packbuilder keygen  --out NAME\n"
    "        a key pair for signed updates: NAME.private (keep it secret) and\n"
    "        NAME.public (give it to build --update-key)\n"
    "  packbuilder sign    --key NAME.private INFOFILE PACKAGE\n"
    "        signs an update information file, so that agents built with\n"
    "        --update-key accept it and only that PACKAGE\n"
    "  packbuilder verify  --key NAME.public INFOFILE PACKAGE\n"
    "        checks a signed update information file as an agent does\n"
    "  packbuilder --help | packbuilder COMMAND --help\n"
    "\n"
    "Examples:\n"
    "  Disk package with the sample setup engine:\n"
    "    packbuilder build --out ViewerSetup.exe --stub packlauncher.exe --dir app\n"
    "        --engine setupengine.exe --program-name \"Sample Viewer\" --token S3cret\n"
    "        --update-base http://example.invalid/viewer --info-file viewer.info\n"
    "        --agent ViewerUpdate.exe --install-agent\n"
    "  Span-CD set of 650 MB disks (ViewerSetup.exe, ViewerSetup.exe.001, .002 ...):\n"
    "    packbuilder build --out ViewerSetup.exe --stub packlauncher.exe --dir app\n"
    "        --engine setupengine.exe --volume-size 681574400\n"
    "  Internet package (publish ViewerSetup.exe at the URL, ship WebSetup.exe):\n"
    "    packbuilder build --out ViewerSetup.exe --stub packlauncher.exe --dir app\n"
    "        --engine setupengine.exe --token S3cret\n"
    "    packbuilder web --out WebSetup.exe --stub packlauncher.exe\n"
    "        --package ViewerSetup.exe --url http://example.invalid/viewer --token S3cret "
    "--confirm\n"
    "  Inform file:\n"
    "    packbuilder inform --out news.txt --token S3cret --message-file news.src --scramble\n"
    "  Signed update of version 2 (keys made once; agents built with the public key):\n"
    "    packbuilder keygen --out viewer\n"
    "    packbuilder build ... --update-key viewer.public\n"
    "    packbuilder publish --out viewer.info --package ViewerSetup2.exe --version 2\n"
    "        --url http://example.invalid/viewer --sign viewer.private\n"
    "  Delta from the package published before (agents holding it fetch less):\n"
    "    packbuilder delta --base ViewerSetup1.exe --new ViewerSetup2.exe\n"
    "        --out ViewerSetup1-2.delta\n"
    "  Check a package or a whole span-CD set:\n"
    "    packbuilder inspect ViewerSetup.exe\n";

const char kCommonOptions[] =
    "  --out PATH           the package to write (overwritten)\n"
    "  --stub STUB          the stub executable (packlauncher.exe) the package starts with\n"
    "  --language LIST      the language table: a separated list of entries, each itself\n"
    "                       a separated list \"NAME\" then key=value pairs, for example\n"
    "                       \"#|ENGLISH|s1=Extracting...|#|GERMAN|s1=Entpacke...|#\"; the\n"
    "                       stub takes the entry of the user's language (else the only\n"
    "                       entry, else ENGLISH) for its texts; default: no table\n"
    "  --token T            the package token (up to 250 bytes), stored scrambled; the\n"
    "                       stub and the update agent accept a downloaded package, update\n"
    "                       or inform file only when its token is the same. Never shown\n"
    "                       by inspect\n"
    "  --update-base URL    where the installed update agent looks for the update\n"
    "                       information file (also a local or network folder)\n"
    "  --info-file NAME     the update information file's name (e.g. viewer.info); the\n"
    "                       installation settings file is named after it (viewer.original)\n"
    "  --agent NAME         the update agent's file name (e.g. ViewerUpdate.exe)\n"
    "  --install-agent      the stub writes an update-agent copy of itself named --agent\n"
    "                       beside the unpacked files (trailer byte 68); needs --agent\n"
    "  --hidden             the setup runs hidden by default (as with /hide): no questions,\n"
    "                       the engine starts hidden\n"
    "  --agent-log          the update agent keeps its log file\n"
    "  --activity-bar       the stub shows its activity bar while it works\n"
    "  --temp-info          the stub always shows the temp-drive space question\n"
    "  --padding N          fixed random padding of the scrambled token (reproducible output)\n"
    "  --update-key PUB     the public key (a NAME.public file of keygen, or its 128 hex\n"
    "                       digits) of signed updates: the agent then installs only\n"
    "                       updates whose information file is signed with NAME.private\n"
    "                       and whose package has the signed SHA-256. Give it twice\n"
    "                       (old and new key) while keys change\n";

const char kBuildHelp[] =
    "packbuilder build --out PKG --stub STUB --dir FOLDER [options]\n"
    "\n"
    "Packs every file below FOLDER (names relative to it) into PKG. The stub\n"
    "unpacks them into a temporary folder and starts the start file with its\n"
    "parameters plus its own command line (/TH_ID=, /OriginExe= ...).\n"
    "Links are followed: a link to a file is packed under the link's name with the\n"
    "content it points to, a linked folder is walked like a folder; a link that\n"
    "leads nowhere or back to a folder holding it (a loop) stops the build. Names\n"
    "that differ only in case are refused, every such pair listed at once.\n"
    "\n"
    "Start file (one of):\n"
    "  --engine FILE        a setup engine program (e.g. setupengine.exe) added to the\n"
    "                       package root as the start file, with a generated script\n"
    "                       \"setupengine.ini\" beside it listing every file of FOLDER\n"
    "  --start NAME         a file of FOLDER (relative name, \"/\" or \"\\\" between parts)\n"
    "                       to start instead\n"
    "  --params TEXT        parameters for the start file\n"
    "Script of the engine (with --engine):\n"
    "  --program-name TEXT  shown by the engine and written to the installation\n"
    "                       settings (default: FOLDER's name)\n"
    "  --target-dir PATH    default install folder, %VAR% allowed\n"
    "                       (default: %LOCALAPPDATA%\\<program name>)\n"
    "  --program-version N  the installed version (VersionOriginal; default 1)\n"
    "  --probe-interval S   seconds between the update agent's probes (default 86400;\n"
    "                       0: once per agent run, -1: never)\n"
    "  --reask-interval S   seconds before the agent asks again (default 86400)\n"
    "                       The script's OriginalFile comes from --info-file, its Agent\n"
    "                       from --agent when --install-agent is given.\n"
    "Package:\n"
    "%COMMON%"
    "  --update-agent       the output is an update agent itself (trailer byte 69): the\n"
    "                       stub then runs as the agent; --dir may be left out\n"
    "  --level N            compression level 0..9 (default 9; 0 stores every block).\n"
    "                       A block that does not get smaller is stored anyway\n"
    "  --block-size N       content bytes per block at most (default 4194304)\n"
    "  --threads N          compression threads (default 0: one per core); the output\n"
    "                       is the same whatever the number\n"
    "Span-CD set:\n"
    "  --volume-size BYTES  split the package into volumes of at most BYTES each: PKG is\n"
    "                       the launcher the user starts from the first disk (the stub\n"
    "                       and the header strings only); PKG.001 holds the stub, the\n"
    "                       header strings and the first blocks, PKG.002, PKG.003 ... the\n"
    "                       next blocks. The launcher copies itself to the temporary\n"
    "                       folder, restarts there (/SpanCdLvl=2 /SpanDiskFName1=PKG.001)\n"
    "                       and asks for each further disk (\"Please insert DISK #n\").\n"
    "                       Put PKG and PKG.001 on disk 1, PKG.00n on disk n. The size\n"
    "                       must hold the stub, the header strings, a trailer and a block.\n"
    "\n"
    "Every volume carries an additive checksum (volumes up to 51200 bytes; 1234\n"
    "otherwise) and a CRC-32 of its data that the stub checks before unpacking\n"
    "(a mismatch gives the \"Bad CRC!\" box). With --token the package also carries\n"
    "download information (header string 3) so an internet stub can check it.\n";

const char kWebHelp[] =
    "packbuilder web --out WEBSTUB --stub STUB --package SETUPFILE --url BASE [options]\n"
    "\n"
    "Writes an internet package: the stub with its header strings and no files\n"
    "(trailer byte 66). When run, it downloads BASE/<name of SETUPFILE> into the\n"
    "temporary folder (or takes the file from its own folder when it lies there),\n"
    "checks that its bytes are exactly SETUPFILE's (its SHA-256 is stored in the\n"
    "stub; any other file, downloaded or beside the stub, is refused) and that its\n"
    "token equals this one, and unpacks and runs it like a disk package. SETUPFILE\n"
    "is an ordinary package made by \"build\" with the same --token; it is\n"
    "published at BASE. A new SETUPFILE needs a new web stub.\n"
    "\n"
    "  --package SETUPFILE  the package to download (its name, size and SHA-256 are\n"
    "                       stored)\n"
    "  --url BASE           the address the setup file is downloaded from, without the\n"
    "                       file name\n"
    "  --always-download    download even when the setup file lies beside the stub\n"
    "  --confirm            ask the user before downloading (shows the size in MB)\n"
    "%COMMON%";

const char kInformHelp[] =
    "packbuilder inform --out FILE --token T --message-file MSG [options]\n"
    "\n"
    "Writes an inform file: \"|<scrambled token>|<element1>|<element2>|\" followed by\n"
    "the message (markup of the stub's message boxes, e.g. <B>bold</B>, <P> for a new\n"
    "paragraph). The update agent shows it in its news window when the update\n"
    "information file names it (NameOfInformFile), and only when the token is the\n"
    "agent package's token.\n"
    "\n"
    "  --token T            the package token of the installations that should see it\n"
    "  --message-file MSG   the message text (copied byte for byte)\n"
    "  --element1 TEXT      list element 1 (default empty)\n"
    "  --element2 TEXT      list element 2 (default empty)\n"
    "  --scramble           store the text scrambled (\"Scrambled=01\", a key byte, the\n"
    "                       bytes xored with their position and the key)\n"
    "  --key N              the scrambling key 0..255 (default: random)\n"
    "  --padding N          fixed random padding of the scrambled token and the default key\n";

const char kInspectHelp[] =
    "packbuilder inspect PKG | DELTA\n"
    "\n"
    "Shows every trailer field and flag, the header strings (tokens only as\n"
    "\"<scrambled, N chars>\"), the files (name, size, date, blocks, the start file\n"
    "with its parameters) and for a span-CD set every volume (give the launcher or\n"
    "the .001 file). Each volume's checksum and CRC are recomputed and shown with\n"
    "\"matches\" or \"DOES NOT MATCH\"; every block is inflated.\n"
    "Exit code 0 when the package verifies; 1 when it does not (no trailer,\n"
    "checksum or CRC mismatch, a block that does not inflate or runs past the data,\n"
    "an unsafe file name, a missing volume).\n"
    "Given a delta (made by `packbuilder delta`), shows its header (base and\n"
    "target package SHA-256, target size, file set SHA-256) and every file: path,\n"
    "kind (unchanged, patch, whole), size and SHA-256, and for a patch the base\n"
    "file's size and SHA-256 and its streams' sizes. Exit code 1 when a record\n"
    "is damaged or runs past the end.\n";

const char kDeltaHelp[] =
    "packbuilder delta --base OLD --new NEW --out DELTA [--suffix-sort own|divsufsort]\n"
    "\n"
    "Writes DELTA, which takes an agent holding exactly package OLD (by its\n"
    "SHA-256) to package NEW's files. Both are built setup files; their files are\n"
    "read by unpacking them as the stub does. Each file of NEW is named only when\n"
    "OLD has it unchanged, patched against OLD's file of the same name (a binary\n"
    "diff, zlib-compressed) when that is smaller, else sent whole, compressed;\n"
    "files of OLD that NEW lacks are left out. Files above 64 MB always come\n"
    "whole. Every rebuilt file and the whole file set carry their SHA-256, and the\n"
    "delta names NEW's SHA-256 and size; `inspect DELTA` shows them.\n"
    "--suffix-sort chooses the differ's suffix sorting (default: libdivsufsort\n"
    "where this build has it, else our own); both give deltas that rebuild the\n"
    "same files. Exit code 1, and no DELTA written, when a package cannot be read.\n";

const char kKeygenHelp[] =
    "packbuilder keygen --out NAME\n"
    "\n"
    "Makes an ECDSA P-256 key pair for signed updates and writes NAME.private\n"
    "(the publisher keeps it secret; sign with it) and NAME.public (give it to\n"
    "build --update-key; every agent of that package then refuses updates that\n"
    "are not signed with NAME.private). Both are text files of hex digits.\n"
    "NAME.private is readable by its owner alone from the moment it exists.\n"
    "An existing NAME.private or NAME.public is never replaced: keygen then\n"
    "stops with exit code 1 and writes nothing.\n";

const char kSignHelp[] =
    "packbuilder sign --key NAME.private [--sequence N] [--expires-days D]\n"
    "                 [--allow-key-change] [--end-signed-updates] INFOFILE PACKAGE\n"
    "\n"
    "Adds the [Signature] section as the last section of the update information\n"
    "file INFOFILE (an earlier one is replaced). The signature covers every byte\n"
    "before it, the SHA-256 of PACKAGE (the update package, or the inform file of\n"
    "an inform publication), PACKAGE's token and INFOFILE's name (the name the\n"
    "agents were built with), the sequence N (default: now in seconds since\n"
    "1970; agents refuse any other file without a higher one) and the expiry, D\n"
    "days from now (default 90; agents refuse it afterwards). Sign after the last\n"
    "change. A PACKAGE whose agent carries another key than the signing key is\n"
    "refused unless --allow-key-change (signed as KeyChange=1). A PACKAGE whose\n"
    "agent carries no key at all is refused unless --end-signed-updates: such\n"
    "agents accept any update information, signed or not, so whoever can answer\n"
    "for the update server installs what they like. A PACKAGE of several volumes\n"
    "is refused: agents take an update as one file.\n";

const char kVerifyHelp[] =
    "packbuilder verify --key PUB INFOFILE PACKAGE\n"
    "\n"
    "Checks INFOFILE's signature under the public key PUB (a NAME.public file or\n"
    "its hex digits) for PACKAGE's product, that it has not expired and that\n"
    "PACKAGE has the signed SHA-256. Exit code 0 when all hold, 1 with the reason\n"
    "otherwise.\n";

std::string WithCommon(const char* text) {
    std::string help = text;
    const size_t at = help.find("%COMMON%");
    if (at != std::string::npos) help.replace(at, 8, kCommonOptions);
    return help;
}

}  // namespace

std::string HelpText(const std::string& command) {
    if (command == "build") return WithCommon(kBuildHelp);
    if (command == "web") return WithCommon(kWebHelp);
    if (command == "inform") return kInformHelp;
    if (command == "inspect") return kInspectHelp;
    if (command == "delta") return kDeltaHelp;
    if (command == "keygen") return kKeygenHelp;
    if (command == "sign") return kSignHelp;
    if (command == "verify") return kVerifyHelp;
    return kOverview;
}

}  // namespace pd
