// Damaged and hostile plug-in data blocks: truncation at every offset,
// unknown records, counts, nesting, serial numbers, references and feature
// types. Each loses at most the damaged record, reports it by its tag and
// never reads out of bounds or allocates from a count.
#include "model/document/HevKrPlugInStream.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "testing/OrvaneAllocationProbe.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <set>

namespace {

// Writes a small model to a plug-in data block, alters the bytes, reads the block back and
// compares what survived with what was stored. The managers hold the model as shared instances and
// a read adds to what they already contain, so expected texts are taken first, then ResetManagers
// empties them, and only then is the altered block read. Offsets into a block come from searching
// for record tags, and the changes are made by cutting, Splice or overwriting an integer. The last
// tests build their blocks from bare records instead of a model, to measure what a read costs and
// how defaults are shared.
class StreamBadInput : public PlugInStreamTest::StreamFixture {
protected:
    // Three features, two lists, two views.
    void BuildModel(const char16_t* middleType = u"Stream") {
        // The middle feature and the middle analysis use the box and the outer ones the line, so a
        // test can damage or change the middle one and tell from the remaining texts that its
        // neighbours are untouched.
        box = AddBox();
        CRhinoObject* line = AddSegment(0);
        MakeStreamFeature(1, line, AddSegment(1));
        MakeStreamFeature(2, box, AddSegment(2), middleType);
        MakeStreamFeature(3, line, AddSegment(3));
        HevKrDisplayListManager::GetInstance().NewList(HevKrWString(u"List"));
        HevKrDisplayListManager::GetInstance().NewList(HevKrWString(u"List"));
        HevKrViewManager::GetInstance().NewView(HevKrWString(u"View"));
        HevKrViewManager::GetInstance().NewView(HevKrWString(u"View"));
        MakeAnalysis(1, line);
        // The middle analysis follows middleType: with "Future" both middle entries are of types
        // the creators accept only while their knowsFuture flag is set, so a test sets both flags
        // before it builds such a model.
        MakeAnalysis(2, box, HevKrWString(middleType) == HevKrWString(u"Future") ? u"FutureAnalysis" : u"Section");
        MakeAnalysis(3, line);
    }
    std::size_t Analyses() const { return HevKrAnalysisManager::Instance().GetAnalyses().size(); }

    std::size_t Lists() const { return HevKrDisplayListManager::GetInstance().GetLists().size(); }
    std::size_t Views() const { return HevKrViewManager::GetInstance().GetViews().size(); }

    // The text of the model without the feature with the given seed.
    std::vector<std::string> DefinitionTexts() const {
        // One string for each definition, its name followed by the dump of its list, in the
        // manager's order. Tests compare by index: after the middle feature is lost, left[1] has
        // to equal all[2]. Serial numbers are not added here and are checked separately.
        std::vector<std::string> out;
        for (const auto& d : Manager().GetDefinitions()) {
            out.push_back(ToUtf8StdString(d->GetName()) + PlugInStreamTest::DumpList(d->GetParameterList()));
        }
        return out;
    }

    // Null until BuildModel runs. Tests that compare with it or build references to it have to
    // call BuildModel first.
    CRhinoObject* box = nullptr;
};

// Replaces remove bytes at offset at with insert and returns a new block, leaving the source as it
// was. With bytes 1 2 3 4, at 1, insert 9 and remove 2 the result is 1 9 4. The caller must keep
// at + remove within the block, as the iterators are not checked here.
std::vector<std::uint8_t> Splice(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                 const std::vector<std::uint8_t>& insert, std::size_t remove = 0) {
    std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), insert.begin(), insert.end());
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + remove), bytes.end());
    return out;
}

// Returns the bytes that the given calls produce on an empty archive. Going through the archive
// gives spliced records the same encoding of lengths and numbers as a written block.
std::vector<std::uint8_t> Record(const std::function<void(zh::MemoryArchive&)>& write) {
    zh::MemoryArchive archive;
    write(archive);
    return archive.Buffer();
}

TEST_F(StreamBadInput, TruncationAtEveryOffsetKeepsEveryCompleteRecord) {
    CRhinoObject* line = AddSegment(0);
    MakeStreamFeature(1, line, AddSegment(1));
    MakeStreamFeature(2, line, AddSegment(2));
    HevKrViewManager::GetInstance().NewView(HevKrWString(u"View"));
    const std::vector<std::uint8_t> bytes = WriteBlock();
    const std::vector<std::size_t> defs = PlugInStreamTest::FindTag(bytes, "FeatureDef");
    ASSERT_EQ(defs.size(), 2u);
    // The first definition ends where the second one's tag starts, and the second ends where the
    // analysis manager's record starts. Both offsets are therefore the shortest prefix lengths
    // that hold the whole definition.
    const std::size_t defsEnd[2] = {defs[1], PlugInStreamTest::FindTag(bytes, "AnalysisManager").front()};
    const std::size_t viewEnd = PlugInStreamTest::FindTag(bytes, "End").back();
    // Runs from the empty prefix up to one byte short of the block, so no round sees a complete
    // block and each one has to fail and report something.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        ResetManagers();
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        bool read = true;
        const auto reports = ReadBlock(prefix, &read);
        EXPECT_FALSE(read) << length;
        EXPECT_FALSE(reports.empty()) << length;
        std::size_t complete = 0;
        for (std::size_t end : defsEnd) {
            // If the first definition ends at offset 300, a prefix of 299 bytes holds no complete
            // definition and one of 300 bytes holds one. The definition that was cut must not be
            // left half read in the manager, or the count would be one too high.
            complete += end <= length ? 1 : 0;
        }
        ASSERT_EQ(Manager().GetDefinitions().size(), complete) << length << " " << defsEnd[0] << " " << bytes.size();
        // From the last end tag onwards the view's record lies wholly inside the prefix, so the
        // view has to be there even though the block as a whole fails.
        if (length >= viewEnd) {
            EXPECT_EQ(Views(), 1u);
        }
    }
}

TEST_F(StreamBadInput, FailedRecordIsReportedWithItsTag) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    // Pairs each tag with the number its failure is reported under. The list covers single
    // records, manager records and records inside a manager, since each level has to name the
    // record that failed and not the one around it.
    const struct {
        const char* tag;
        int id;
    } cases[] = {{"Version", 1},         {"OrvaneBuildId", 2},       {"FeatureManager", 10},
                 {"AnalysisManager", 14}, {"CPlaneAttr", 16},         {"DisplayListManager", 17},
                 {"ViewManager", 27},     {"FeatureDef", 11},        {"DisplayList", 18}};
    for (const auto& c : cases) {
        // The record's body is cut right after its tag.
        const std::size_t at = PlugInStreamTest::FindTag(bytes, c.tag).front() + 4 + std::strlen(c.tag);
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        ResetManagers();
        const auto reports = ReadBlock(cut);
        ASSERT_FALSE(reports.empty()) << c.tag;
        // Only the first report is checked: it has to name the record that was cut, whatever else
        // is reported for the missing rest of the block.
        EXPECT_STREQ(reports.front().key, "PlugInReadError");
        EXPECT_EQ(reports.front().number, c.id) << c.tag;
    }
}

TEST_F(StreamBadInput, UnknownTopLevelRecordsLoseNothingElse) {
    BuildModel();
    const std::string model = ModelText();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    // The start of this tag is a boundary between top-level records, so bytes spliced in here
    // stand between two intact records and belong to neither.
    const std::size_t at = PlugInStreamTest::FindTag(bytes, "CPlaneAttr").front();
    const struct {
        std::vector<std::uint8_t> record;
        int id;
    } cases[] = {
        {Record([](zh::MemoryArchive& a) { a.WriteString("Mystery"); a.WriteInt(77); a.WriteDouble(1.5); }), 0},
        {Record([](zh::MemoryArchive& a) { a.WriteString("CPlaneIndex"); a.WriteInt(3); }), 26},
        {Record([](zh::MemoryArchive& a) { a.WriteInt(-1); a.WriteInt(0x7FFFFFFF); }), 0},
    };
    for (const auto& c : cases) {
        ResetManagers();
        const auto reports = ReadBlock(Splice(bytes, at, c.record));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].number, c.id);
        EXPECT_EQ(ModelText(), model);
    }
    // Tags that only appear inside records are passed over at the top.
    ResetManagers();
    // Unlike the cases above, this tag is one the reader knows from inside records, so it causes
    // no report and the read still succeeds.
    bool read = false;
    EXPECT_TRUE(ReadBlock(Splice(bytes, at, Record([](zh::MemoryArchive& a) { a.WriteString("ParType"); })), &read)
                    .empty());
    EXPECT_TRUE(read);
    EXPECT_EQ(ModelText(), model);
}

TEST_F(StreamBadInput, ManagerCountsOutOfRangeLoseNoRecord) {
    BuildModel();
    const std::string model = ModelText();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    for (const auto& f : PlugInStreamTest::kManagerCountFields) {
        // The values 0 and 1 are possible counts that do not match the model, the others are
        // negative or far too large. The whole model has to come back for each of them, so records
        // are found by their tags and the count serves only as a check that gives one report.
        for (std::int32_t count : {-1, INT_MIN, INT_MAX, 1000000, 0, 1}) {
            // Starts from the intact bytes each time, so exactly one count is wrong in a round and
            // the single report can be matched to it.
            std::vector<std::uint8_t> damaged = bytes;
            PlugInStreamTest::PutInt(damaged, PlugInStreamTest::ManagerCountOffset(bytes, f), count);
            ResetManagers();
            const auto reports = ReadBlock(damaged);
            ASSERT_EQ(reports.size(), 1u) << f.tag << " " << count;
            EXPECT_EQ(reports[0].number, f.id);
            EXPECT_EQ(ModelText(), model) << f.tag << " " << count;
        }
    }
}

TEST_F(StreamBadInput, CountsInsideAListLoseOnlyTheirFeature) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    const std::vector<std::string> all = DefinitionTexts();
    // The wide names of the array and of the input, then their counts.
    for (const char16_t* name : {u"Sections", u"Input"}) {
        const HevKrWString wide(name);
        std::vector<std::uint8_t> pattern;
        for (int i = 0; i < wide.GetLength(); ++i) {
            // Wide text is stored as 16-bit units with the low byte first, so "S" (0x53) becomes
            // 53 00. The search pattern has to be built the same way to match.
            pattern.push_back(static_cast<std::uint8_t>(wide.GetData()[i] & 0xFF));
            pattern.push_back(static_cast<std::uint8_t>(wide.GetData()[i] >> 8));
        }
        // Its occurrence in the second feature.
        const std::size_t second = PlugInStreamTest::FindTag(bytes, "FeatureDef")[1];
        // The search starts at the second feature's tag because the first feature holds the same
        // names. A match there would damage the wrong feature and the comparison with all[0] and
        // all[2] below would fail.
        auto it = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(second), bytes.end(), pattern.begin(),
                              pattern.end());
        ASSERT_NE(it, bytes.end());
        // The count follows directly after the last character of the name, so the end of the match
        // is its offset.
        const std::size_t countAt = static_cast<std::size_t>(it - bytes.begin()) + pattern.size();
        for (std::int32_t count : {-5, INT_MAX, 70000}) {
            std::vector<std::uint8_t> damaged = bytes;
            PlugInStreamTest::PutInt(damaged, countAt, count);
            ResetManagers();
            const auto reports = ReadBlock(damaged);
            ASSERT_FALSE(reports.empty());
            // Exactly one report for the feature, although other reports may accompany it, which
            // is why the total is not checked.
            EXPECT_EQ(PlugInStreamTest::CountReports(reports, "PlugInReadError", 11), 1);
            const std::vector<std::string> left = DefinitionTexts();
            ASSERT_EQ(left.size(), 2u);
            EXPECT_EQ(left[0], all[0]);
            EXPECT_EQ(left[1], all[2]);
            EXPECT_EQ(Lists(), 2u);
            EXPECT_EQ(Views(), 2u);
        }
    }
}

TEST_F(StreamBadInput, DeepNestingEndsTheFeatureNotTheStack) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    const std::vector<std::string> all = DefinitionTexts();
    // Right after the first feature's list header.
    const std::size_t list = PlugInStreamTest::FindTag(bytes, "ParList").front();
    // Steps over the list's header: 4 bytes of tag length, 7 for "ParList", 8 for two integers, 4
    // for the length of the name and 26 for its 13 two-byte characters, 49 in all. If the name of
    // that list or the header's layout changes, this sum has to change with it, or the nest lands
    // in the middle of a field.
    const std::size_t at = list + 4 + 7 + 8 + 4 + 2 * 13;
    // Tries both ways to nest: lists directly inside lists, and arrays whose single element is a
    // list holding the next array. A depth limit kept in only one of the two paths would miss the
    // other.
    for (bool arrays : {false, true}) {
        const std::vector<std::uint8_t> nest = Record([arrays](zh::MemoryArchive& a) {
            // None of the 100000 levels is closed. A reader that called itself for each level
            // without a limit would run out of stack and end the whole test program, not just fail
            // this check.
            for (int i = 0; i < 100000; ++i) {
                if (arrays) {
                    a.WriteString("ParArray");
                    a.WriteInt(27);
                    a.WriteInt(27);
                    a.WriteWideString(ON_wString(u"Sections"));
                    a.WriteInt(1);
                    a.WriteString("ParList");
                    a.WriteInt(26);
                    a.WriteInt(26);
                    a.WriteWideString(ON_wString(u"Section"));
                } else {
                    a.WriteString("ParList");
                    a.WriteInt(26);
                    a.WriteInt(26);
                    a.WriteWideString(ON_wString(u"Nested"));
                }
            }
        });
        ResetManagers();
        const auto reports = ReadBlock(Splice(bytes, at, nest));
        EXPECT_EQ(PlugInStreamTest::CountReports(reports, "PlugInReadError", 11), 1);
        const std::vector<std::string> left = DefinitionTexts();
        ASSERT_EQ(left.size(), 2u);
        // The nest sits in the first feature, so the second and third remain. The reader has to
        // get past the rest of the nest to find them.
        EXPECT_EQ(left[0], all[1]);
        EXPECT_EQ(left[1], all[2]);
        EXPECT_EQ(Views(), 2u);
    }
}

TEST_F(StreamBadInput, MissingListEndLosesOnlyItsFeature) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    const std::vector<std::string> all = DefinitionTexts();
    const std::size_t second = PlugInStreamTest::FindTag(bytes, "FeatureDef")[1];
    // The list end tag is the last thing in a feature's record: 4 bytes of length and the 10
    // characters of "ParListEnd" before the next feature's tag. The offset therefore belongs to
    // the first feature, and the check below confirms that the 14 bytes are that tag.
    const std::size_t end = second - (4 + 10);
    ASSERT_EQ(PlugInStreamTest::FindTag(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(end),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(second)),
                      "ParListEnd")
                  .size(),
              1u);
    ResetManagers();
    // With the end tag gone, the first feature's list is still open when the second feature's tag
    // arrives. The reader has to end the first feature there without using up that tag, or the
    // second feature would be lost too.
    const auto reports = ReadBlock(Splice(bytes, end, {}, 4 + 10));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].number, 11);
    const std::vector<std::string> left = DefinitionTexts();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], all[1]);
    EXPECT_EQ(left[1], all[2]);
    EXPECT_EQ(Lists(), 2u);
    EXPECT_EQ(Views(), 2u);
}

TEST_F(StreamBadInput, UnknownFeatureTypeIsPassedOverAndReported) {
    // Both creators must know the type while the model is built and written. They are switched
    // back before the read, so the block holds a type that the reader cannot create.
    m_creator->knowsFuture = true;
    m_analysisCreator->knowsFuture = true;
    BuildModel(u"Future");
    // Keeps the model's text from the first list on, leaving out the part before it, where the
    // lost feature would make a difference. The same cut is made after the read.
    const std::string lists = ModelText().substr(ModelText().find("list "));
    const std::vector<std::uint8_t> bytes = WriteBlock();
    const std::vector<std::string> all = DefinitionTexts();
    ASSERT_EQ(all.size(), 3u);
    ResetManagers();
    m_creator->knowsFuture = false;
    m_analysisCreator->knowsFuture = false;
    const auto reports = ReadBlock(bytes);
    ASSERT_EQ(reports.size(), 2u);
    // The analysis is reported as a failed record, the feature through the separate message for
    // unknown features, where the number is how many there were. Together they make up the two
    // reports.
    EXPECT_EQ(PlugInStreamTest::CountReports(reports, "PlugInReadError", 15), 1);
    // The unknown feature is told once, with the number of such features.
    EXPECT_EQ(PlugInStreamTest::CountReports(reports, "PlugInUnknownFeatures", 1), 1);
    EXPECT_EQ(Analyses(), 2u);
    const std::vector<std::string> left = DefinitionTexts();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], all[0]);
    EXPECT_EQ(left[1], all[2]);
    EXPECT_EQ(ModelText().substr(ModelText().find("list ")), lists);
}

// A parameter name crafted to drive a terminal (an escape sequence that
// sets the window title, a bell, one that clears the screen, a C1 control,
// a direction override) and thousands of characters long, stored in each of
// the three features in place of the parameter "Leaf": read back through a
// pipe from a child's standard output, it is printed escaped, cut short and
// once.
TEST_F(StreamBadInput, UnknownParameterNamesArePrintedEscapedCutShortAndOnce) {
    BuildModel();
    std::vector<std::uint8_t> bytes = WriteBlock();
    const std::vector<std::uint8_t> leaf =
        Record([](zh::MemoryArchive& a) { ASSERT_TRUE(a.WriteWideString(ON_wString(u"Leaf"))); });
    // The literal is split before "31m" because a hexadecimal escape takes in every hex digit that
    // follows: unsplit, 3 and 1 would become part of the character 0x9B.
    std::u16string crafted = u"\x1b]0;owned\x07\x1b[2J\x009b" u"31m\x202e\\";
    crafted += std::u16string(5000, u'A');
    const std::vector<std::uint8_t> name =
        Record([&](zh::MemoryArchive& a) { ASSERT_TRUE(a.WriteWideString(ON_wString(crafted.c_str()))); });
    int replaced = 0;
    // The search starts over from the beginning after each replacement, since Splice returns a new
    // block and the old iterators no longer apply. It ends because the new name does not contain
    // the stored form of "Leaf". The length in front of the text is replaced along with it, so the
    // field stays readable.
    for (auto at = std::search(bytes.begin(), bytes.end(), leaf.begin(), leaf.end()); at != bytes.end();
         at = std::search(bytes.begin(), bytes.end(), leaf.begin(), leaf.end())) {
        bytes = Splice(bytes, static_cast<std::size_t>(at - bytes.begin()), name, leaf.size());
        ++replaced;
    }
    ASSERT_EQ(replaced, 3);
    ResetManagers();

    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    // Output still buffered at the fork would be copied into the child and flushed into the pipe
    // with its own, which would break the exact comparison below.
    std::fflush(stdout);
    // The child reads the block into its own copy of the managers and reports through its exit
    // status, so the parent's managers stay empty and its standard output is not redirected.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_ends[0]);
        ::dup2(pipe_ends[1], 1);
        ReadBlock(bytes);
        // _exit does not flush the standard streams, so without this call the text could be lost
        // before it reaches the pipe.
        std::fflush(stdout);
        ::_exit(Manager().GetDefinitions().size() == 3 ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    std::string out;
    char buffer[4096];
    // The pipe is emptied before waitpid: a child whose output filled the pipe would block in its
    // write while the parent waited for it to end. The loop sees the end of the data only because
    // the parent has closed its own write end.
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The features are read all the same, the unknown parameter passed over.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The crafted start is 20 characters long and the 44 letters bring the part shown to 64
    // characters, counted before escaping. The total is 20 + 5000 = 5020. The backslash is doubled
    // as well, so that text in the name cannot be mistaken for an escape.
    const std::string shown = "\\x1B]0;owned\\x07\\x1B[2J\\x9B31m\\u202E\\\\" + std::string(44, 'A') +
                              "... (5020 characters)";
    // The comparison covers the whole output, so a second message for either of the other two
    // features with the same name would make it fail.
    EXPECT_EQ(out, "Error in readParList  Parameter not found \nParameter = \n" + shown + "\nType = \n3\n") << out;
    // Nothing a terminal acts on: no control character but the line feeds,
    // no C1 control or direction override in its UTF-8 form.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        EXPECT_FALSE((c < 0x20 && c != '\n') || c == 0x7F) << i;
        // In UTF-8 the characters U+0080 to U+009F are C2 followed by 80 to 9F. The mask keeps the
        // top three bits: 9B gives 80 and is caught, while A0, the first printable one, gives A0
        // and passes.
        EXPECT_FALSE(c == 0xC2 && i + 1 < out.size() && (static_cast<unsigned char>(out[i + 1]) & 0xE0) == 0x80) << i;
        EXPECT_FALSE(c == 0xE2 && out.compare(i, 3, "\xE2\x80\xAE") == 0) << i;
    }
}

TEST_F(StreamBadInput, StoredSerialNumbersNeverCollideOrWrap) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    const std::vector<std::size_t> defs = PlugInStreamTest::FindTag(bytes, "FeatureDef");
    const std::vector<std::size_t> lists = PlugInStreamTest::FindTag(bytes, "ParList");
    // Each feature's serial is the long right before its list.
    std::vector<std::size_t> serialAt;
    for (std::size_t d : defs) {
        // The first list tag after a feature's tag opens that feature's own list, and nested lists
        // come later. The serial takes the 4 bytes just before it.
        serialAt.push_back(*std::upper_bound(lists.begin(), lists.end(), d) - 4);
    }
    const std::int32_t firstSerial = PlugInStreamTest::GetInt(bytes, serialAt[0]);
    // Two values are not positive, two lie above the largest serial that may be stored, and the
    // last one is already held by the first feature. Each costs one report, but the feature itself
    // is kept under a new number.
    for (std::int32_t stored : {-5, 0, INT_MAX, HevKrFeatureDefinition::kMaxStoredSerial + 1, firstSerial}) {
        std::vector<std::uint8_t> damaged = bytes;
        PlugInStreamTest::PutInt(damaged, serialAt[1], stored);
        ResetManagers();
        const auto reports = ReadBlock(damaged);
        ASSERT_EQ(reports.size(), 1u) << stored;
        EXPECT_EQ(reports[0].number, 11);
        ASSERT_EQ(Manager().GetDefinitions().size(), 3u);
        std::set<std::int32_t> serials;
        for (const auto& d : Manager().GetDefinitions()) {
            EXPECT_GT(d->GetSerialNumber(), 0);
            serials.insert(d->GetSerialNumber());
        }
        EXPECT_EQ(serials.size(), 3u);
        // A refused number must not move the counter. If INT_MAX were taken over, the serials
        // given out afterwards would leave the permitted range.
        EXPECT_LE(HevKrFeatureDefinition::GetSerialCounter(),
                  static_cast<std::uint32_t>(HevKrFeatureDefinition::kMaxStoredSerial));
    }
}

TEST_F(StreamBadInput, SerialNumbersInAnyOrderKeepTheFirstHolderOfEach) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    const std::vector<std::size_t> defs = PlugInStreamTest::FindTag(bytes, "FeatureDef");
    const std::vector<std::size_t> lists = PlugInStreamTest::FindTag(bytes, "ParList");
    std::vector<std::size_t> serialAt;
    for (std::size_t d : defs) {
        serialAt.push_back(*std::upper_bound(lists.begin(), lists.end(), d) - 4);
    }
    ASSERT_EQ(serialAt.size(), 3u);
    // Descending, rising then falling, and a later feature taking the number
    // of an earlier one that is not the last read.
    struct Case {
        std::int32_t stored[3];
        int reports;
    };
    // Falling numbers such as 900, 500, 100 are no duplicates and give no report, so a number
    // below an earlier one is not refused. In 500, 100, 500 the third repeats the first across
    // another feature, which a comparison with only the last serial would miss. Three times 700
    // gives two reports, one for each later holder.
    const Case cases[] = {{{900, 500, 100}, 0}, {{100, 900, 500}, 0}, {{500, 100, 500}, 1},
                          {{900, 100, 900}, 1}, {{700, 700, 700}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored[0] << " " << c.stored[1] << " " << c.stored[2]);
        std::vector<std::uint8_t> damaged = bytes;
        for (int i = 0; i < 3; ++i) {
            PlugInStreamTest::PutInt(damaged, serialAt[static_cast<std::size_t>(i)], c.stored[i]);
        }
        ResetManagers();
        const auto reports = ReadBlock(damaged);
        EXPECT_EQ(static_cast<int>(reports.size()), c.reports);
        ASSERT_EQ(Manager().GetDefinitions().size(), 3u);
        std::set<std::int32_t> serials;
        std::set<std::int32_t> seen;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::int32_t serial = Manager().GetDefinitions()[i]->GetSerialNumber();
            // The first feature stored with a number keeps it; a later one
            // with the same number gets a fresh one.
            if (seen.insert(c.stored[i]).second) {
                EXPECT_EQ(serial, c.stored[i]) << i;
            } else {
                EXPECT_NE(serial, c.stored[i]) << i;
            }
            serials.insert(serial);
        }
        // A fresh number must also differ from those of the other features, not only from the
        // stored one it replaces.
        EXPECT_EQ(serials.size(), 3u);
    }
}

TEST_F(StreamBadInput, ReferencesToAbsentObjectsReadAsEmpty) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    ResetManagers();
    // A document without any of the objects.
    zh::App::NewDocument();
    bool read = false;
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(Manager().GetDefinitions().size(), 3u);
    for (const auto& d : Manager().GetDefinitions()) {
        // The features and their inputs are kept without a report. The input still has its one
        // entry, but the entry leads to no object, so there is no result either.
        EXPECT_FALSE(d->HasResult());
        auto* op = static_cast<PlugInStreamTest::StreamOperator*>(d->GetOperator().Get());
        ASSERT_EQ(op->input->GetBRepAccessCount(), 1);
        EXPECT_EQ(op->input->GetBRepAccess(0)->GetEffectiveInfo(), nullptr);
    }
    EXPECT_EQ(Lists(), 2u);
    EXPECT_EQ(Views(), 2u);
}

TEST_F(StreamBadInput, ComponentBeyondTheObjectFallsBackToTheObject) {
    BuildModel();
    auto* op = static_cast<PlugInStreamTest::StreamOperator*>(Manager().GetDefinitions()[1]->GetOperator().Get());
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(Ref(box).Get());
    // Stores a face index far beyond the faces of the box, next to a plain reference to the box
    // itself. The document is kept for the read, so the object is found and only the component is
    // not.
    item->SetReplacementInfo(
        HevKrFeatureInfo::FromComponent(box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 999)).Get());
    op->input->RemoveAllBRepAccesses();
    ASSERT_TRUE(op->input->AddBRepAccess(item.Get()));
    const std::vector<std::uint8_t> bytes = WriteBlock();
    ResetManagers();
    EXPECT_TRUE(ReadBlock(bytes).empty());
    ASSERT_EQ(Manager().GetDefinitions().size(), 3u);
    // The operator is fetched again because the one used above belonged to the definitions that
    // ResetManagers removed.
    auto* restored = static_cast<PlugInStreamTest::StreamOperator*>(Manager().GetDefinitions()[1]->GetOperator().Get());
    ASSERT_EQ(restored->input->GetBRepAccessCount(), 1);
    HevKrBRepAccess* read = restored->input->GetBRepAccess(0).Get();
    EXPECT_EQ(read->GetReplacementInfo(), nullptr);
    ASSERT_NE(read->GetFeatureInfo(), nullptr);
    EXPECT_EQ(read->GetFeatureInfo()->GetObject(), box);
}

}  // namespace

namespace {

// A manager record of n records, each only the fields before its parameter
// list, then the end tag.
std::vector<std::uint8_t> BareRecordBlock(const std::string& kind, int n) {
    // Writes the fields in the order the reader expects them and stops where the parameter list
    // would begin. A field added to one of these records has to be added here too, or the read
    // would fail for another reason than the missing list.
    return Record([&](zh::MemoryArchive& archive) {
        HevKrArchiveWriter out(RhinoApp().ActiveDoc(), archive);
        if (kind == "View" || kind == "DisplayList") {
            out.WriteText(kind + "Manager");
            out.WriteInt(n);
            for (int i = 0; i < n; ++i) {
                out.WriteText(kind);
                // For n = 8 the ids are 1 2 3 4 5 6 7 1. The test below still expects n views or
                // lists, so a repeated id must not drop a record.
                out.WriteLong(i % 7 == 0 ? 1 : i + 1);  // some ids taken twice
            }
        } else if (kind == "FeatureDef") {
            out.WriteText(std::string("FeatureManager"));
            out.WriteInt(0);
            out.WriteInt(n);
            for (int i = 0; i < n; ++i) {
                out.WriteText(kind);
                out.WriteWideText(HevKrWString(u"Stream"));
                out.WriteWideText(HevKrWString());
                out.WriteText(std::string("FeatureInfoArray"));
                out.WriteInt(0);
                out.WriteInt(0);
                out.WriteBool(true);
                out.WriteBool(true);
                // The serial is positive and different for each record, so the missing list is the
                // only thing wrong with it.
                out.WriteLong(i + 1);
            }
        } else {
            out.WriteText(std::string("AnalysisManager"));
            out.WriteInt(n);
            for (int i = 0; i < n; ++i) {
                out.WriteText(kind);
                out.WriteWideText(HevKrWString(u"Section"));
                out.WriteWideText(HevKrWString());
                out.WriteInt(0);
                out.WriteBool(true);
                out.WriteInt(0);
                out.WriteLong(i + 1);
            }
        }
        out.WriteText(std::string("End"));
    });
}

}  // namespace

TEST_F(StreamBadInput, BareRecordsCostABoundedMultipleOfTheirBytes) {
    // A few bytes per record must not build a whole operator each: a block
    // of records without their parameter lists holds at most 50 heap bytes
    // per byte read at any moment, and the work per record (counted as
    // allocations) does not grow with the number of records. Views and
    // display lists are made, on their shared default; definitions and
    // analyses, which always bring a list, are passed over and reported.
    for (const std::string kind : {"View", "DisplayList", "FeatureDef", "AnalysisDef"}) {
        double perRecord[2] = {0.0, 0.0};
        const int sizes[2] = {1000, 8000};
        for (int k = 0; k < 2; ++k) {
            const int n = sizes[k];
            const std::vector<std::uint8_t> bytes = BareRecordBlock(kind, n);
            ResetManagers();
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            // Created after the block is built and the managers and messages are emptied, and read
            // before the checks below, so the figures stand for the read alone.
            OrvaneTesting::AllocationProbe probe;
            bool ok = false;
            const auto reports = ReadBlock(bytes, &ok);
            const long long peak = probe.PeakBytes();
            perRecord[k] = static_cast<double>(probe.Count()) / n;
            // A bare view takes 12 bytes, 8 for its tag and 4 for its id, so the limit allows
            // about 600 heap bytes for each.
            EXPECT_LE(peak, 50 * static_cast<long long>(bytes.size())) << kind << " " << n;
            if (kind == "View") {
                EXPECT_EQ(Views(), static_cast<std::size_t>(n));
                // A bare view reads as a fresh one.
                const auto view = HevKrViewManager::GetInstance().GetViews().back();
                EXPECT_EQ(view->GetViewName(), HevKrWString());
                EXPECT_FALSE(view->IsActive());
                HevKrViewCamera camera;
                EXPECT_FALSE(view->GetCamera(camera));
            } else if (kind == "DisplayList") {
                EXPECT_EQ(Lists(), static_cast<std::size_t>(n));
                const auto list = HevKrDisplayListManager::GetInstance().GetLists().back();
                EXPECT_TRUE(list->IsVisible());
                EXPECT_FALSE(list->IsActive());
                EXPECT_EQ(list->GetActiveLayer(), 0);
            } else if (kind == "FeatureDef") {
                EXPECT_EQ(Manager().GetFeatureCount(), 0);
                EXPECT_EQ(PlugInStreamTest::CountReports(reports, "PlugInReadError", 11), n);
            } else {
                EXPECT_EQ(Analyses(), 0u);
                EXPECT_EQ(PlugInStreamTest::CountReports(reports, "PlugInReadError", 15), n);
            }
        }
        // Compares 8000 records with 1000. At 4 allocations per record in the small block, up to 6
        // are accepted in the large one, while work that grew with the number of records would
        // come out near eight times as high. The added 1.0 leaves room where the figures are
        // small.
        EXPECT_LE(perRecord[1], 1.25 * perRecord[0] + 1.0) << kind;
    }
}

TEST_F(StreamBadInput, BareViewsAndListsTakeTheirOwnCopyWhenChanged) {
    // Views and lists read without a list share the defaults until one of
    // them is changed: the change stays with it, and a save writes each one
    // as it reads.
    std::vector<std::uint8_t> block = BareRecordBlock("View", 3);
    ReadBlock(block);
    block = BareRecordBlock("DisplayList", 3);
    // The managers are not reset between the two reads: the second block adds its lists and leaves
    // the views of the first in place.
    ReadBlock(block);
    const auto views = HevKrViewManager::GetInstance().GetViews();
    const auto lists = HevKrDisplayListManager::GetInstance().GetLists();
    ASSERT_EQ(views.size(), 3u);
    ASSERT_EQ(lists.size(), 3u);
    // Changes the view in the middle, so that a write to the shared default would show in the
    // neighbour on either side.
    views[1]->SetViewName(HevKrWString(u"Renamed"));
    lists[2]->SetActive(true);
    EXPECT_EQ(views[0]->GetViewName(), HevKrWString());
    EXPECT_EQ(views[1]->GetViewName(), HevKrWString(u"Renamed"));
    EXPECT_EQ(views[2]->GetViewName(), HevKrWString());
    EXPECT_FALSE(lists[0]->IsActive());
    EXPECT_TRUE(lists[2]->IsActive());
    // Taken after the changes: the saved block has to bring back the changed view and list as well
    // as those still on the default.
    const std::string model = ModelText();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    ResetManagers();
    ReadBlock(bytes);
    EXPECT_EQ(ModelText(), model);
}
