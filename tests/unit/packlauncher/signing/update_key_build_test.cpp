// packbuilder build --update-key: the agent's package carries the public key
// after the elements older stubs read, and the stub's package description
// hands it out. packbuilder publish --sign: the written information file
// verifies under the public key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "packlauncher/package/g_file_info.h"
#include "packlauncher/signing/update_signature.h"
#include "packlauncher/support/sub.h"
#include "tools/packbuilder/sign_information.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A fresh folder holding "stub.exe": the smallest file packbuilder takes as
// a stub (an executable's "MZ" and "PE" at offset 256).
fs::path FolderWithStub(const char* name) {
    const fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string stub(300, '\0');
    stub[0] = 'M';
    stub[1] = 'Z';
    stub[256] = 'P';
    stub[257] = 'E';
    std::ofstream(folder / "stub.exe", std::ios::binary) << stub;
    return folder;
}

TEST(UpdateKeyBuild, TheAgentsPackageCarriesTheKey) {
    const fs::path folder = FolderWithStub("pd_update_key_build");
    const std::string vectors = PD_SIGNING_VECTORS;
    const std::string base = std::string(PD_PACKBUILDER) + " build --stub " +
                             (folder / "stub.exe").string() +
                             " --update-agent --agent ViewerUpdate.exe --info-file viewer.info"
                             " --update-base http://example.invalid --hidden --out ";

    ASSERT_EQ(std::system((base + (folder / "agent.exe").string() + " --update-key " + vectors +
                           "/test.public > /dev/null")
                              .c_str()),
              0);
    const std::string bytes = ReadAll(folder / "agent.exe");
    TGFileInfo info;
    info.Load(MemoryPackageBytes(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    const std::string key = ReadAll(vectors + "/test.public");
    EXPECT_NE(key.find(info.UpdatePublicKey()), std::string::npos);
    EXPECT_EQ(info.UpdatePublicKey().size(), 128u);
    // What older stubs read is unchanged.
    EXPECT_EQ(info.AgentName(), "ViewerUpdate.exe");
    EXPECT_EQ(info.InfoFileName(), "viewer.info");
    EXPECT_TRUE(info.HiddenByDefault());
    EXPECT_EQ(SUB::Count(info.HeaderString(2)), 6);

    // Without a key, none; a file that holds no key stops the build.
    ASSERT_EQ(std::system((base + (folder / "plain.exe").string() + " > /dev/null").c_str()), 0);
    const std::string plain = ReadAll(folder / "plain.exe");
    info.Load(MemoryPackageBytes(std::vector<uint8_t>(plain.begin(), plain.end())));
    EXPECT_EQ(info.UpdatePublicKey(), "");
    EXPECT_NE(std::system((base + (folder / "bad.exe").string() + " --update-key " + vectors +
                           "/update.pkg 2> /dev/null")
                              .c_str()),
              0);
    EXPECT_FALSE(fs::exists(folder / "bad.exe"));
    fs::remove_all(folder);
}

TEST(PublishSigned, TheWrittenFileVerifiesUnderThePublicKeyOnly) {
    const fs::path folder = fs::temp_directory_path() / "pd_publish_signed";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string vectors = PD_SIGNING_VECTORS;
    const std::string package = vectors + "/update.pkg";
    const std::string news = (folder / "news.txt").string();
    std::ofstream(news, std::ios::binary) << "news";
    const auto publish = [&](const std::string& info, const std::string& what,
                             const std::string& key) {
        return std::system((std::string(PD_PACKBUILDER) + " publish --out " + info + " " + what +
                            " --version 2 --url http://example.invalid --running-process"
                            " \"<InstallDir>app.exe\" --shutdown terminate --sign " +
                            key + " > /dev/null 2>&1")
                               .c_str());
    };
    std::string testKey, otherKey, reason;
    ASSERT_TRUE(ReadPublicKeyFile(vectors + "/test.public", &testKey, &reason)) << reason;
    ASSERT_TRUE(ReadPublicKeyFile(vectors + "/other.public", &otherKey, &reason)) << reason;
    // update.pkg is a scrambled inform file of the token "vector-token".
    const PublicationProduct product{"vector-token", "app.info"};
    const int64_t now = static_cast<int64_t>(std::time(nullptr));

    const std::string info = (folder / "app.info").string();
    ASSERT_EQ(publish(info, "--inform " + package, vectors + "/test.private"), 0);
    EXPECT_TRUE(CheckInformationFile(info, package, testKey, product, now, &reason)) << reason;
    EXPECT_FALSE(CheckInformationFile(info, package, otherKey, product, now, &reason));
    EXPECT_FALSE(CheckInformationFile(info, news, testKey, product, now, &reason));  // another file
    // The default expiry: 90 days.
    EXPECT_TRUE(CheckInformationFile(info, package, testKey, product, now + 89 * 86400, &reason));
    EXPECT_FALSE(CheckInformationFile(info, package, testKey, product, now + 91 * 86400, &reason));

    // A key file that holds no private key: the command fails and leaves no
    // unsigned file behind.
    const std::string bad = (folder / "bad.info").string();
    EXPECT_NE(publish(bad, "--package " + package, vectors + "/test.public"), 0);
    EXPECT_FALSE(fs::exists(bad));
    fs::remove_all(folder);
}

// Packages with two keys, one key or none, signed with the test key: a
// package that drops the signing key is signed only when that is meant.
TEST(PublishSigned, APackageThatDropsTheSigningKeyNeedsAllowKeyChange) {
    const fs::path folder = FolderWithStub("pd_publish_key_change");
    const std::string vectors = PD_SIGNING_VECTORS;
    const std::string pb = PD_PACKBUILDER;
    const auto run = [](const std::string& command) {
        return std::system((command + " > /dev/null 2>&1").c_str());
    };
    const auto build = [&](const std::string& name, const std::string& keys) {
        return run(pb + " build --stub " + (folder / "stub.exe").string() +
                   " --update-agent --agent A.exe --info-file app.info --token T"
                   " --update-base http://example.invalid --out " +
                   (folder / name).string() + keys);
    };
    const std::string test = " --update-key " + vectors + "/test.public";
    const std::string other = " --update-key " + vectors + "/other.public";
    ASSERT_EQ(build("both.exe", other + test), 0);
    ASSERT_EQ(build("other.exe", other), 0);
    ASSERT_EQ(build("none.exe", ""), 0);
    EXPECT_NE(build("three.exe", other + test + other), 0);
    EXPECT_NE(build("twice.exe", test + test), 0);
    const std::string both = ReadAll(folder / "both.exe");
    TGFileInfo info;
    info.Load(MemoryPackageBytes(std::vector<uint8_t>(both.begin(), both.end())));
    std::vector<std::string> keys;
    EXPECT_TRUE(ParseUpdateKeys(info.UpdateKeyElement(), &keys));
    EXPECT_EQ(keys.size(), 2u);

    // A package without a key makes agents that accept anything: only its
    // own switch signs it, --allow-key-change (another key) does not.
    const struct {
        const char* package;
        const char* options;
        bool signs;
        bool keyChange;
    } cases[] = {
        {"both.exe", "", true, false},
        {"other.exe", "", false, false},
        {"none.exe", "", false, false},
        {"other.exe", " --allow-key-change", true, true},
        {"none.exe", " --allow-key-change", false, false},
        {"other.exe", " --end-signed-updates", false, false},
        {"none.exe", " --end-signed-updates", true, true},
    };
    const std::string out = (folder / "app.info").string();
    const std::string said = (folder / "said.txt").string();
    const auto runSaying = [&said](const std::string& command) {
        return std::system((command + " > " + said + " 2>&1").c_str());
    };
    for (const auto& c : cases) {
        for (const bool publish : {true, false}) {
            SCOPED_TRACE(std::string(publish ? "publish " : "sign ") + c.package + c.options);
            fs::remove(out);
            int result = 0;
            if (publish) {
                result = runSaying(pb + " publish --out " + out + " --package " +
                                   (folder / c.package).string() +
                                   " --version 2 --url http://example.invalid --sign " + vectors +
                                   "/test.private" + c.options);
                EXPECT_EQ(fs::exists(out), c.signs);
            } else {
                ASSERT_EQ(run(pb + " publish --out " + out + " --package " +
                              (folder / "both.exe").string() +
                              " --version 2 --url http://example.invalid"),
                          0);
                result = runSaying(pb + " sign --key " + vectors + "/test.private" + c.options +
                                   " " + out + " " + (folder / c.package).string());
            }
            EXPECT_EQ(result == 0, c.signs);
            const std::string text = ReadAll(said);
            if (c.signs) {
                EXPECT_EQ(ReadAll(out).find("KeyChange=1") != std::string::npos, c.keyChange);
            }
            if (std::string(c.package) == "none.exe") {
                // Either way the publisher is told what such agents do.
                EXPECT_NE(text.find(c.signs ? "will accept any later update information"
                                            : "would accept any update information"),
                          std::string::npos)
                    << text;
                EXPECT_EQ(text.find("refuse every later update"), std::string::npos) << text;
            }
        }
    }
    fs::remove_all(folder);
}

// An update of several volumes: its later volumes would be read from beside
// the agent's download, so publish and sign refuse it.
TEST(PublishSigned, APackageOfSeveralVolumesIsRefused) {
    const fs::path folder = FolderWithStub("pd_publish_volumes");
    const std::string vectors = PD_SIGNING_VECTORS;
    const std::string pb = PD_PACKBUILDER;
    const auto run = [](const std::string& command) {
        return std::system((command + " > /dev/null 2>&1").c_str());
    };
    fs::create_directories(folder / "files");
    std::string noise(60000, '\0');
    uint32_t seed = 7;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    std::ofstream(folder / "files" / "noise.bin", std::ios::binary) << noise;
    const std::string out = (folder / "app.info").string();
    for (const bool volumes : {false, true}) {
        SCOPED_TRACE(volumes ? "several volumes" : "one file");
        const std::string package = (folder / (volumes ? "set.exe" : "one.exe")).string();
        ASSERT_EQ(run(pb + " build --stub " + (folder / "stub.exe").string() + " --dir " +
                      (folder / "files").string() +
                      " --start noise.bin --info-file app.info --token T --update-key " + vectors +
                      "/test.public --out " + package + (volumes ? " --volume-size 20000" : "")),
                  0);
        ASSERT_EQ(fs::exists(package + ".002"), volumes);
        fs::remove(out);
        EXPECT_EQ(run(pb + " publish --out " + out + " --package " + package +
                      " --version 2 --url http://example.invalid") == 0,
                  !volumes);
        EXPECT_EQ(fs::exists(out), !volumes);
        ASSERT_EQ(run(pb + " publish --out " + out + " --package " + (folder / "one.exe").string() +
                      " --version 2 --url http://example.invalid"),
                  0);
        EXPECT_EQ(run(pb + " sign --key " + vectors + "/test.private " + out + " " + package) == 0,
                  !volumes);
        if (volumes) {
            EXPECT_NE(run(pb + " sign --key " + vectors + "/test.private " + out + " " + package +
                          ".001"),
                      0);
        }
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace pd
