#include <chrono>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/HevKrBase64.h"
#include "framework/HevKrColor.h"
#include "framework/HevKrMaterialFileReader.h"
#include "framework/HevKrString.h"
#include "testing/OrvaneTesting.h"

namespace {
std::string Decode(const std::string& text) {
    return HevKrBase64Decode(text.data(), text.size());
}
}  // namespace

TEST(MaterialFileTest, Base64StopsAtPaddingOrForeignCharacter) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ==", "A"},
        {"QUJDREVG", "ABCDEF"},
        {"QUJDRA", "ABCD"},      // final group of two characters: one byte
        {"QUJDREU", "ABCDE"},    // final group of three characters: two bytes
        {"QUJD=REVG", "ABC"},    // stops at the first '='
        {"QUJD REVG", "ABC"},    // stops at a character outside the alphabet
        {"QUJD<REVG", "ABC"},
        {"QUJDR", "ABC"},        // a lone final character gives nothing
        {"", ""},
        {"=QUJD", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.text), c.bytes) << c.text;
    }
    // Binary bytes, zero included, come back intact.
    EXPECT_EQ(Decode("AP8A"), std::string("\x00\xff\x00", 3));
    EXPECT_EQ(HevKrBase64Decode(nullptr, 0), std::string());
}

namespace {

// Writes a hand-made material file into the test's folder and reads it.
struct MaterialFixture {
    OrvaneTesting::TempDir dir;

    std::filesystem::path Write(const std::string& name, const std::string& content) {
        const auto path = dir.File(name);
        OrvaneTesting::WriteFileBytes(path, content);
        return path;
    }
};

void ExpectFactors(const HevKrMaterialFileReader& reader, double transparency, double reflectivity, double shine) {
    double t = -1.0;
    double r = -1.0;
    double s = -1.0;
    reader.GetFactors(t, r, s);
    EXPECT_DOUBLE_EQ(t, transparency);
    EXPECT_DOUBLE_EQ(r, reflectivity);
    EXPECT_DOUBLE_EQ(s, shine);
}

}  // namespace

TEST(MaterialFileTest, DiffuseAndShine) {
    MaterialFixture fixture;
    const auto path = fixture.Write("Brushed Steel.rmtl",
                                    "<material>\n"
                                    "  <diffuse>0.5,0.25,1</diffuse>\n"
                                    "  <shine>0.8</shine>\n"
                                    "</material>\n");
    HevKrMaterialFileReader reader(path.string().c_str());
    EXPECT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetDiffuse(), HevKrColor(127, 63, 255));
    EXPECT_EQ(reader.GetAmbient(), HevKrColor::White);
    EXPECT_EQ(reader.GetEmission(), HevKrColor::White);
    EXPECT_EQ(reader.GetSpecular(), HevKrColor::White);
    ExpectFactors(reader, 0.0, 0.0, 0.8);
    EXPECT_TRUE(reader.GetName() == u"Brushed Steel");
    EXPECT_EQ(reader.GetThumbnail().GetLength(), 0);
}

TEST(MaterialFileTest, LineRules) {
    struct Case {
        const char* what;
        std::string content;
        bool valid;
        HevKrColor diffuse;
        HevKrColor ambient;
        HevKrColor specular;
        double transparency;
        double reflectivity;
        double shine;
    };
    const HevKrColor white = HevKrColor::White;
    const Case cases[] = {
        {"one understood line is applied but not valid", "<ambient>0,0,1</ambient>\n", false, white,
         HevKrColor(0, 0, 255), white, 0, 0, 0},
        {"colour type sets diffuse whatever it names",
         "<color type=\"specular\">1,0,0</color>\n<reflectivity>0.25</reflectivity>\n", true,
         HevKrColor(255, 0, 0), white, white, 0, 0.25, 0},
        {"an unreadable colour type goes on to the next tests",
         "<color type=\"shine\">0.4</color>\n<specular>0,1,0</specular>\n", true, white, white,
         HevKrColor(0, 255, 0), 0, 0, 0.4},
        {"two numbers neither change diffuse nor count",
         "<diffuse>0.1,0.2</diffuse>\n<shine>0.5</shine>\n", false, white, white, white, 0, 0, 0.5},
        {"a factor that is not a number still counts",
         "<transparency>clear</transparency>\n<reflectivity>0.3</reflectivity>\n", true, white, white,
         white, 0, 0.3, 0},
        {"CR LF line ends", "<diffuse>1,1,0</diffuse>\r\n<transparency>0.6</transparency>\r\n", true,
         HevKrColor(255, 255, 0), white, white, 0.6, 0, 0},
        {"a line without '<' has no value", "<diffuse>0,0,0\n<shine>0.7\n", false, white, white, white, 0,
         0, 0},
        {"keys are case-sensitive", "<Diffuse>0,0,0</Diffuse>\n<SHINE>0.7</SHINE>\n", false, white, white,
         white, 0, 0, 0},
        {"empty file", "", false, white, white, white, 0, 0, 0},
        {"binary garbage", std::string("\x00\xff<>\x01>>\n<<\x7f diffuse >\x00<", 24), false, white, white,
         white, 0, 0, 0},
    };
    MaterialFixture fixture;
    int index = 0;
    for (const Case& c : cases) {
        const auto path = fixture.Write("m" + std::to_string(index++) + ".rmtl", c.content);
        HevKrMaterialFileReader reader(HevKrString(path.string().c_str()));
        EXPECT_EQ(reader.IsValid(), c.valid) << c.what;
        EXPECT_EQ(reader.GetDiffuse(), c.diffuse) << c.what;
        EXPECT_EQ(reader.GetAmbient(), c.ambient) << c.what;
        EXPECT_EQ(reader.GetSpecular(), c.specular) << c.what;
        EXPECT_EQ(reader.GetEmission(), HevKrColor::White) << c.what;
        SCOPED_TRACE(c.what);
        ExpectFactors(reader, c.transparency, c.reflectivity, c.shine);
    }
}

TEST(MaterialFileTest, Thumbnail) {
    struct Case {
        std::string line;
        std::string bytes;
    };
    const Case cases[] = {
        {"<thumbnail>QUJD</thumbnail>", "ABC"},
        {"<thumbnail>QUI=</thumbnail>", "AB"},
        {"<thumbnail>AP8AQQ==</thumbnail>", std::string("\x00\xff\x00" "A", 4)},
        {"<thumbnail></thumbnail>", ""},
    };
    MaterialFixture fixture;
    int index = 0;
    for (const Case& c : cases) {
        const auto path = fixture.Write("t" + std::to_string(index++) + ".rmtl",
                                        c.line + "\n<emission>0,0,0</emission>\n");
        HevKrMaterialFileReader reader(path.string().c_str());
        EXPECT_TRUE(reader.IsValid()) << c.line;  // thumbnail and emission lines
        EXPECT_EQ(reader.GetThumbnail().ToStdString(), c.bytes) << c.line;
        EXPECT_EQ(reader.GetEmission(), HevKrColor::Black);
    }
}

TEST(MaterialFileTest, MissingFileGivesDefaults) {
    MaterialFixture fixture;
    for (const std::filesystem::path& path :
         {fixture.dir.File("absent.rmtl"), fixture.dir.Path() / "no" / "folder.rmtl", fixture.dir.Path()}) {
        HevKrMaterialFileReader reader(path.string().c_str());
        EXPECT_FALSE(reader.IsValid());
        EXPECT_EQ(reader.GetDiffuse(), HevKrColor::White);
        EXPECT_EQ(reader.GetAmbient(), HevKrColor::White);
        EXPECT_EQ(reader.GetEmission(), HevKrColor::White);
        EXPECT_EQ(reader.GetSpecular(), HevKrColor::White);
        ExpectFactors(reader, 0, 0, 0);
        EXPECT_EQ(reader.GetThumbnail().GetLength(), 0);
    }
    HevKrMaterialFileReader empty("");
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetName().GetLength(), 0);
    HevKrMaterialFileReader null(static_cast<const char*>(nullptr));
    EXPECT_FALSE(null.IsValid());
}

TEST(MaterialFileTest, ParserSteps) {
    struct TagCase {
        const char* line;
        const char* value;
    };
    const TagCase tags[] = {
        {"<a>1,2,3</a>", "1,2,3"},
        {"no tag 4<x", "no tag 4"},
        {"<a>no closing", ""},
        {"<a b=\"c>d\">v</a>", "d\">v"},
        {"", ""},
    };
    for (const TagCase& c : tags) {
        EXPECT_EQ(HevKrMaterialFileReader::ExtractTagValue(c.line), c.value) << c.line;
    }
    double r = 0, g = 0, b = 0;
    EXPECT_TRUE(HevKrMaterialFileReader::ParseRgb("0.5,0.25,1", r, g, b));
    EXPECT_DOUBLE_EQ(g, 0.25);
    EXPECT_FALSE(HevKrMaterialFileReader::ParseRgb("0.5;0.25;1", r, g, b));
    double n = 0;
    EXPECT_TRUE(HevKrMaterialFileReader::ParseNumber(" 2.5e-1", n));
    EXPECT_DOUBLE_EQ(n, 0.25);
    EXPECT_FALSE(HevKrMaterialFileReader::ParseNumber("x", n));
    EXPECT_EQ(HevKrMaterialFileReader::FactorToByte(0.5), 127);
    EXPECT_EQ(HevKrMaterialFileReader::FactorToByte(-0.5), -127);
    EXPECT_EQ(HevKrMaterialFileReader::FactorToByte(1.0), 255);
}

TEST(MaterialFileTest, NumbersIgnoreTheLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    MaterialFixture fixture;
    const auto path = fixture.Write("c.rmtl", "<diffuse>0.5,0.25,1</diffuse>\n<shine>0.8</shine>\n");
    HevKrMaterialFileReader reader(path.string().c_str());
    EXPECT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetDiffuse(), HevKrColor(127, 63, 255));
    ExpectFactors(reader, 0.0, 0.0, 0.8);
}

namespace {
// Stands in for the material manager: takes a valid reader's values, and
// falls back to the host's own loader otherwise.
struct MaterialManagerDouble {
    int hostLoads = 0;
    std::vector<std::u16string> names;
    std::vector<HevKrColor> diffuse;

    void AddExternalMaterial(const std::filesystem::path& path) {
        HevKrMaterialFileReader reader(path.string().c_str());
        if (!reader.IsValid()) {
            ++hostLoads;
            return;
        }
        names.push_back(reader.GetName().ToStdWString());
        diffuse.push_back(reader.GetDiffuse());
    }
};
}  // namespace

TEST(MaterialFileTest, ManagerFallsBackForUnreadableFiles) {
    MaterialFixture fixture;
    MaterialManagerDouble manager;
    manager.AddExternalMaterial(fixture.Write("Gold.rmtl", "<diffuse>1,0.8,0</diffuse>\n<shine>0.9</shine>\n"));
    manager.AddExternalMaterial(fixture.Write("Sparse.rmtl", "<shine>0.9</shine>\n"));
    manager.AddExternalMaterial(fixture.dir.File("Missing.rmtl"));
    EXPECT_EQ(manager.hostLoads, 2);
    ASSERT_EQ(manager.names.size(), 1u);
    EXPECT_EQ(manager.names[0], u"Gold");
    EXPECT_EQ(manager.diffuse[0], HevKrColor(255, 204, 0));
}

TEST(MaterialFileTest, ColoursOutsideTheirRangeAreLimitedAndNonNumbersRefused) {
    struct Case {
        const char* line;
        HevKrColor diffuse;
        HevKrColor ambient;
        const char* message;  // empty: none
    };
    const HevKrColor white = HevKrColor::White;
    const Case cases[] = {
        {"<diffuse>0.5,0.25,1</diffuse>", HevKrColor(127, 63, 255), white, ""},
        {"<diffuse>1.5,-0.25,0.5</diffuse>", HevKrColor(255, 0, 127), white,
         "line 1: diffuse 1.5,-0.25,0.5 is outside 0 to 1; limited to it"},
        {"<ambient>-1e300,0,1e300</ambient>", white, HevKrColor(0, 0, 255),
         "line 1: ambient -1e+300,0,1e+300 is outside 0 to 1; limited to it"},
        {"<color type=\"diffuse\">2,2,2</color>", white, white,
         "line 1: colour 2,2,2 is outside 0 to 1; limited to it"},
        {"<ambient>nan,0,0</ambient>", white, white, "line 1: ambient nan,0,0 is not a colour; not taken"},
        {"<diffuse>0,inf,0</diffuse>", white, white, "line 1: diffuse 0,inf,0 is not a colour; not taken"},
    };
    MaterialFixture fixture;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto path =
            fixture.Write("c" + std::to_string(index++) + ".rmtl", std::string(c.line) + "\n<shine>0.5</shine>\n");
        HevKrMaterialFileReader reader(path.string().c_str());
        // The colour line counts whether its colour is taken or not.
        EXPECT_TRUE(reader.IsValid());
        EXPECT_EQ(reader.GetDiffuse(), c.diffuse);
        EXPECT_EQ(reader.GetAmbient(), c.ambient);
        for (const HevKrColor* color : {&reader.GetDiffuse(), &reader.GetAmbient()}) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_GE(color->GetComponent(i), 0);
                EXPECT_LE(color->GetComponent(i), 255);
            }
        }
        if (*c.message == 0) {
            EXPECT_TRUE(reader.GetMessages().empty());
        } else {
            EXPECT_EQ(reader.GetMessages(), std::vector<std::string>{c.message});
        }
    }
}

TEST(MaterialFileTest, FilesBeyondTheBoundAreNotRead) {
    MaterialFixture fixture;
    const std::string content = "<diffuse>0,0,0</diffuse>\n<shine>0.5</shine>\n";
    // At the bound the file is read; one byte more (a sparse file, so the
    // test writes nothing) and it is not.
    for (const std::uint64_t size : {HevKrMaterialFileReader::kMaxFileBytes, HevKrMaterialFileReader::kMaxFileBytes + 1}) {
        const auto path = fixture.Write("big.rmtl", content);
        std::filesystem::resize_file(path, size);
        HevKrMaterialFileReader reader(path.string().c_str());
        const bool within = size <= HevKrMaterialFileReader::kMaxFileBytes;
        EXPECT_EQ(reader.IsValid(), within) << size;
        EXPECT_EQ(reader.GetDiffuse(), within ? HevKrColor::Black : HevKrColor::White) << size;
        EXPECT_EQ(reader.GetMessages().empty(), within) << size;
        if (!within) {
            EXPECT_EQ(reader.GetMessages(), std::vector<std::string>{"the file is larger than 16 MiB; not read"});
        }
    }
    // A device that never ends, and a pipe nobody writes to, are refused at
    // once: neither is a file.
    HevKrMaterialFileReader endless("/dev/zero");
    EXPECT_FALSE(endless.IsValid());
    ASSERT_EQ(endless.GetMessages().size(), 1u);
    EXPECT_NE(endless.GetMessages()[0].find("not a regular file"), std::string::npos) << endless.GetMessages()[0];
    const auto pipe = fixture.Write("pipe.rmtl", "");
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    HevKrMaterialFileReader waiting(pipe.string().c_str());
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    EXPECT_FALSE(waiting.IsValid());
    ASSERT_EQ(waiting.GetMessages().size(), 1u);
    EXPECT_NE(waiting.GetMessages()[0].find("not a regular file"), std::string::npos) << waiting.GetMessages()[0];
    EXPECT_EQ(waiting.GetDiffuse(), HevKrColor::White);
}

TEST(MaterialFileTest, ManyBadLinesGiveABoundedListOfMessages) {
    MaterialFixture fixture;
    std::string content;
    for (int i = 0; i < 1000; ++i) {
        content += "<diffuse>2,0,0</diffuse>\n";
    }
    HevKrMaterialFileReader reader(fixture.Write("many.rmtl", content).string().c_str());
    const std::vector<std::string>& messages = reader.GetMessages();
    ASSERT_EQ(messages.size(), HevKrMaterialFileReader::kMaxMessages + 1);
    EXPECT_EQ(messages[0], "line 1: diffuse 2,0,0 is outside 0 to 1; limited to it");
    EXPECT_EQ(messages.back(), "and " + std::to_string(1000 - HevKrMaterialFileReader::kMaxMessages) + " more");
}
