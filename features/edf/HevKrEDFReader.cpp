/*
 * Turns EDF text into the records of a HevKrEDFContent with a Boost.Spirit grammar that runs over
 * one contiguous block of characters. ReadEdfFile checks the path, loads the bytes through
 * ReadBounded and hands them to ParseEdfText, where the other whole-text entry points end up too.
 * The grammar fills a local content, which is appended to the caller's only after the last chance
 * to cancel. The record limit and a cancel leave the running parse as exceptions, which
 * ParseEdfText turns into a status. Each parse builds its own grammar, because the record count
 * and the progress state live inside it.
 */
#include "features/edf/HevKrEDFReader.h"
#include "framework/HevKrUserFile.h"

#include <boost/phoenix/bind/bind_member_function.hpp>
#include <boost/phoenix/core.hpp>
#include <boost/phoenix/operator.hpp>
#include <boost/spirit/include/qi.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace {

namespace qi = boost::spirit::qi;
namespace phx = boost::phoenix;

// White space of the format: space, tab, LF, VT, FF and CR; no byte of 128
// or above (the standard classification would depend on the locale).
struct EdfSpace : qi::primitive_parser<EdfSpace> {
    // Spirit asks a parser for the attribute it yields; unused_type means that skipped white space
    // adds no element to a list or a record.
    template <typename Context, typename Iterator>
    struct attribute {
        typedef boost::spirit::unused_type type;
    };
    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper&, Attribute&) const {
        if (first == last) {
            return false;
        }
        // Where char is signed a byte of 160 would be negative; as unsigned it compares as 160 and
        // falls outside both tests.
        const unsigned char c = static_cast<unsigned char>(*first);
        if (c == ' ' || (c >= 9 && c <= 13)) {
            ++first;
            return true;
        }
        return false;
    }
    template <typename Context>
    boost::spirit::info what(Context&) const {
        return boost::spirit::info("edf-space");
    }
};

// Both types are thrown from inside the running parse. A rule that merely failed would not stop
// it: the tolerant grammar would go on to its next alternative and skip a character.
struct RecordLimitReached {};
struct ParseCancelled {};

// Where the parse stands, for the progress callback: asked whenever the
// parse has moved on by a step since the last question.
struct ParseProgress {
    const char* begin = nullptr;
    std::size_t size = 0;
    // Offset from begin at which the next question is due; zero makes the first question come at
    // the start of the text.
    std::size_t next = 0;
    HevKrCallback* callback = nullptr;
    static constexpr std::size_t kStep = 64 * 1024;
};

// Matches the empty text at every position; tells the progress where the
// parse stands, and stops the parse when the callback cancels.
struct ProgressPoint : qi::primitive_parser<ProgressPoint> {
    // Takes a pointer because the grammar's constructor builds this parser before ParseEdfText
    // fills in the text and the callback; the values are looked up at each position.
    explicit ProgressPoint(ParseProgress* p = nullptr) : progress(p) {}
    template <typename Context, typename Iterator>
    struct attribute {
        typedef boost::spirit::unused_type type;
    };
    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator&, Context&, const Skipper&, Attribute&) const {
        if (progress != nullptr && progress->callback != nullptr) {
            const std::size_t at = static_cast<std::size_t>(first - progress->begin);
            if (at >= progress->next) {
                // The next question is counted from here, not from the old mark. Asked at 0, the
                // mark becomes 65536; if a long record then moves the loop straight to 200000, one
                // question is asked there and the mark becomes 265536.
                progress->next = at + ParseProgress::kStep;
                // An empty text reports 1.0, which avoids a division by zero; a true answer means
                // cancel.
                if (progress->callback->SetProgress(progress->size > 0 ? static_cast<double>(at) / progress->size
                                                                       : 1.0)) {
                    throw ParseCancelled();
                }
            }
        }
        return true;
    }
    template <typename Context>
    boost::spirit::info what(Context&) const {
        return boost::spirit::info("edf-progress");
    }
    ParseProgress* progress;
};

// The start rule's loop takes a record or, failing that, one character, so it reaches the end of
// any text. The loop does not go back over a record it has accepted, so each record's action runs
// once.
template <typename It>
struct HevKrEDFGrammar : qi::grammar<It, HevKrEDFContent(), EdfSpace> {
    HevKrEDFGrammar() : HevKrEDFGrammar::base_type(start) {
        using qi::_1;
        using qi::_a;
        using qi::_val;
        using qi::int_;
        using qi::lit;
        using qi::omit;
        using qi::repeat;

        // The standard encoding accepts bytes of 128 and above; the ASCII one would reject them,
        // and the loop in start would stop before the end of the text.
        anyChar = qi::standard::char_;
        // The action on the count would switch off Spirit's automatic attribute with a plain "=";
        // "%=" keeps it, and omit leaves the count out of the values. "NS=2 3 4" gives 3 and 4.
        // "NS=3 1 2 NX=1 5" fails as an NS list, since "NX" is no integer; its characters are then
        // skipped and the NX list is read.
        nsList %= lit("NS=") >> omit[int_[_a = _1]] >> repeat(_a)[int_];
        nxList %= lit("NX=") >> omit[int_[_a = _1]] >> repeat(_a)[int_];
        niList %= lit("NI=") >> omit[int_[_a = _1]] >> repeat(_a)[int_];
        nvList %= lit("NV=") >> omit[int_[_a = _1]] >> repeat(_a)[int_];
        nrList %= lit("NR=") >> omit[int_[_a = _1]] >> repeat(_a)[qi::double_];
        // Before each character only the line ends are skipped: blanks and
        // tabs are characters of the list.
        ncList %= lit("NC=") >> omit[int_[_a = _1]] >>
                  repeat(_a)[qi::no_skip[omit[*(lit('\n') | '\r' | '\v' | '\f')] >> qi::standard::char_]];
        // Ends the record loops below. The predicate looks past white space without consuming
        // anything, so at a line end followed by "ENT CA" it fails and leaves the keyword for the
        // start rule. Without it a record would swallow all the records after it.
        fallback = !lit("ENT") >> anyChar;

        // A setter runs only once its list has matched whole, so a short list never reaches the
        // entity half filled. The fallback must stay last: placed earlier it would eat the "N" of
        // every list keyword.
        surface = lit("ENT CP") >> *(nsList[phx::bind(&HevKrEDFEntity::SetNS, _val, _1)] |
                                     nxList[phx::bind(&HevKrEDFEntity::SetNX, _val, _1)] |
                                     niList[phx::bind(&HevKrEDFEntity::SetNI, _val, _1)] |
                                     nvList[phx::bind(&HevKrEDFEntity::SetNV, _val, _1)] |
                                     nrList[phx::bind(&HevKrEDFEntity::SetNR, _val, _1)] | fallback);
        curve = lit("ENT CA") >> *(nsList[phx::bind(&HevKrEDFEntity::SetNS, _val, _1)] |
                                   nxList[phx::bind(&HevKrEDFEntity::SetNX, _val, _1)] |
                                   niList[phx::bind(&HevKrEDFEntity::SetNI, _val, _1)] |
                                   nvList[phx::bind(&HevKrEDFEntity::SetNV, _val, _1)] |
                                   nrList[phx::bind(&HevKrEDFEntity::SetNR, _val, _1)] | fallback);
        // Without an NI alternative the characters of such a list go through the fallback one by
        // one, and SetNI is not called for a point.
        point = lit("ENT CQ") >> *(nsList[phx::bind(&HevKrEDFEntity::SetNS, _val, _1)] |
                                   nxList[phx::bind(&HevKrEDFEntity::SetNX, _val, _1)] |
                                   nvList[phx::bind(&HevKrEDFEntity::SetNV, _val, _1)] |
                                   nrList[phx::bind(&HevKrEDFEntity::SetNR, _val, _1)] | fallback);
        mesh = lit("ENT SC") >> *(nsList[phx::bind(&HevKrEDFEntity::SetNS, _val, _1)] |
                                  nxList[phx::bind(&HevKrEDFEntity::SetNX, _val, _1)] |
                                  niList[phx::bind(&HevKrEDFEntity::SetNI, _val, _1)] |
                                  nvList[phx::bind(&HevKrEDFEntity::SetNV, _val, _1)] |
                                  nrList[phx::bind(&HevKrEDFEntity::SetNR, _val, _1)] | fallback);
        // The progress point goes before the first alternative, so it is
        // passed at every position the loop tries.
        start = *(ProgressPoint(&progress) >> surface[phx::bind(&HevKrEDFGrammar::TakeSurface, this, _val, _1)] |
                  curve[phx::bind(&HevKrEDFGrammar::TakeCurve, this, _val, _1)] |
                  point[phx::bind(&HevKrEDFGrammar::TakePoint, this, _val, _1)] |
                  mesh[phx::bind(&HevKrEDFGrammar::TakeMesh, this, _val, _1)] | anyChar) >>
                qi::eoi;
    }

    // The finished record is moved into the content: it is not used again.
    void Count() {
        // Counts before storing: record 1000000 is still taken, and the next one throws before it
        // reaches the content. The counter covers all four kinds together.
        if (++records > kEdfMaxRecords) {
            throw RecordLimitReached();
        }
    }
    void TakeSurface(HevKrEDFContent& c, HevKrEDFSurface& e) {
        Count();
        c.surfaces.push_back(std::move(e));
    }
    void TakeCurve(HevKrEDFContent& c, HevKrEDFCurve& e) {
        Count();
        c.curves.push_back(std::move(e));
    }
    void TakePoint(HevKrEDFContent& c, HevKrEDFPoint& e) {
        Count();
        c.points.push_back(std::move(e));
    }
    void TakeMesh(HevKrEDFContent& c, HevKrEDFMesh& e) {
        Count();
        c.meshes.push_back(std::move(e));
    }

    std::uint64_t records = 0;
    ParseProgress progress;
    // An expression holds the rules it names by reference, so the rules have to stay in this
    // object as long as it parses. ProgressPoint likewise keeps the address of progress.
    qi::rule<It> anyChar;
    // The int local is _a, the count of the list being read; each use of a rule has its own.
    qi::rule<It, std::vector<int>(), qi::locals<int>, EdfSpace> nsList, nxList, niList, nvList;
    qi::rule<It, std::vector<double>(), qi::locals<int>, EdfSpace> nrList;
    qi::rule<It, std::string(), qi::locals<int>, EdfSpace> ncList;
    qi::rule<It, EdfSpace> fallback;
    qi::rule<It, HevKrEDFSurface(), EdfSpace> surface;
    qi::rule<It, HevKrEDFCurve(), EdfSpace> curve;
    qi::rule<It, HevKrEDFPoint(), EdfSpace> point;
    qi::rule<It, HevKrEDFMesh(), EdfSpace> mesh;
    qi::rule<It, HevKrEDFContent(), EdfSpace> start;
};

using TextGrammar = HevKrEDFGrammar<const char*>;

// Keeps what the target already holds and adds the new records behind it in order. An empty target
// takes over the whole storage instead of moving element by element.
template <typename T>
void AppendAll(std::vector<T>& to, std::vector<T>& from) {
    if (to.empty()) {
        to = std::move(from);
    } else {
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    }
}

void Refuse(HevKrEDFReadStatus& status, HevKrEDFReadCode code, std::string message) {
    status.code = code;
    status.message = std::move(message);
}

// Runs a single list rule, chosen by member pointer. Text behind the list is no failure: "NI=2 4 5
// 9" gives 4 and 5, and the 9 is left unread.
template <typename Rule, typename Out>
bool ParseList(const char* first, const char* last, Rule TextGrammar::*rule, Out& out) {
    if (first == nullptr || last == nullptr || last < first) {
        return false;
    }
    TextGrammar grammar;
    // A failing repeat may leave the values it had already read in its container, so they are
    // gathered here and out is touched only on success.
    Out values;
    if (!qi::phrase_parse(first, last, grammar.*rule, EdfSpace(), values)) {
        return false;
    }
    out.insert(out.end(), values.begin(), values.end());
    return true;
}

// Reads the stream to its end into text, refusing (false) as soon as it
// holds more than the size the reader accepts.
enum class ReadResult { Read, TooLarge, Cancelled };

// Reads to the end, at most kEdfMaxFileBytes; with a progress callback and
// the expected size, the part read is reported after each block.
ReadResult ReadBounded(std::istream& in, std::string& text, HevKrCallback* progress = nullptr,
                       std::size_t expected = 0) {
    char buffer[65536];
    for (;;) {
        in.read(buffer, sizeof buffer);
        const std::streamsize n = in.gcount();
        if (n > 0) {
            // Tested before appending, so text itself never grows beyond the bound.
            if (text.size() + static_cast<std::size_t>(n) > kEdfMaxFileBytes) {
                return ReadResult::TooLarge;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        // A short last block sets the fail state too, so this test must follow the append or the
        // tail would be lost. A read error also ends here, which is why ReadEdfFile asks bad()
        // afterwards.
        if (!in) {
            return ReadResult::Read;
        }
        // A file that grows while it is read can exceed the expected size, hence the cap at 1.0;
        // an unknown size of zero reports nothing.
        if (progress != nullptr && expected > 0 &&
            progress->SetProgress(std::min(1.0, static_cast<double>(text.size()) / static_cast<double>(expected)))) {
            return ReadResult::Cancelled;
        }
    }
}

} // namespace

bool ParseEdfText(std::string_view text, HevKrEDFContent& content, HevKrEDFReadStatus& status,
                  HevKrCallback* progress) {
    status = HevKrEDFReadStatus();
    // Filled in place of the caller's content, so that a throw in the middle of the text leaves
    // the caller's records as they were.
    HevKrEDFContent read;
    TextGrammar grammar;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    grammar.progress.begin = first;
    grammar.progress.size = text.size();
    grammar.progress.callback = progress;
    bool ok = false;
    try {
        ok = qi::phrase_parse(first, last, grammar, EdfSpace(), read);
    } catch (const RecordLimitReached&) {
        Refuse(status, HevKrEDFReadCode::TooManyRecords,
               "more than " + std::to_string(kEdfMaxRecords) + " records");
        return false;
    } catch (const ParseCancelled&) {
        Refuse(status, HevKrEDFReadCode::Cancelled, "The reading was cancelled.");
        return false;
    }
    // The final answer still counts: a cancel here comes before the first append, so nothing has
    // to be taken back.
    if (progress != nullptr && progress->SetProgress(1.0)) {
        Refuse(status, HevKrEDFReadCode::Cancelled, "The reading was cancelled.");
        return false;
    }
    AppendAll(content.surfaces, read.surfaces);
    AppendAll(content.curves, read.curves);
    AppendAll(content.points, read.points);
    AppendAll(content.meshes, read.meshes);
    return ok;
}

bool ParseEdfText(std::string_view text, HevKrEDFContent& content) {
    HevKrEDFReadStatus status;
    return ParseEdfText(text, content, status);
}

// A null or reversed range is treated as an empty text, which succeeds and adds nothing; the list
// functions below return false for it instead.
bool ParseEdfText(const char* first, const char* last, HevKrEDFContent& content) {
    if (first == nullptr || last == nullptr || last < first) {
        return ParseEdfText(std::string_view(), content);
    }
    return ParseEdfText(std::string_view(first, static_cast<std::size_t>(last - first)), content);
}

bool ParseEdfStream(std::istream& in, HevKrEDFContent& content) {
    std::string text;
    if (ReadBounded(in, text) != ReadResult::Read) {
        return false;
    }
    return ParseEdfText(text, content);
}

// Blanks count as characters here, also the one right after the count: "NC=3 a b" gives a blank,
// "a" and a blank.
bool ParseEdfNcList(const char* first, const char* last, std::string& out) {
    return ParseList(first, last, &TextGrammar::ncList, out);
}

bool ParseEdfNiList(const char* first, const char* last, std::vector<int>& out) {
    return ParseList(first, last, &TextGrammar::niList, out);
}

bool ParseEdfNrList(const char* first, const char* last, std::vector<double>& out) {
    return ParseList(first, last, &TextGrammar::nrList, out);
}

// Parses without a skipper, so a blank on either side makes it false. For "1.5 " the number
// matches and value is set, but the end is not reached: use value only when the result is true.
bool HevKrEDFParseReal(const char* first, const char* last, double& value) {
    return qi::parse(first, last, qi::double_, value) && first == last;
}

bool ReadEdfFile(const std::filesystem::path& path, HevKrEDFContent& content, HevKrEDFReadStatus& status,
                 HevKrCallback* progress) {
    status = HevKrEDFReadStatus();
    // The check of every user file, before anything is read: a folder, a
    // device (also through a link), a pipe or a socket is refused at once,
    // and so is a file above the bound.
    std::string why;
    HevKrUserFileCode code = HevKrUserFileCode::Read;
    std::uint64_t size = 0;
    if (!HevKrCheckUserFile(path, kEdfMaxFileBytes, "EDF file", why, &code, &size)) {
        // Folds the codes of the file check into the reader's own; a code not named here becomes
        // Unreadable.
        const HevKrEDFReadCode refusal = code == HevKrUserFileCode::Missing || code == HevKrUserFileCode::BrokenLink
                                             ? HevKrEDFReadCode::Missing
                                         : code == HevKrUserFileCode::Folder || code == HevKrUserFileCode::NotRegular
                                             ? HevKrEDFReadCode::NotAFile
                                         : code == HevKrUserFileCode::TooLarge ? HevKrEDFReadCode::TooLarge
                                                                               : HevKrEDFReadCode::Unreadable;
        Refuse(status, refusal, why);
        return false;
    }
    const std::string tooLarge = "larger than " + std::to_string(kEdfMaxFileBytes / (1024 * 1024)) + " MiB";
    const std::error_code ec;
    // Cleared so that a value left by an earlier call cannot be reported as the reason why the
    // opening failed.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Refuse(status, HevKrEDFReadCode::Unreadable, errno != 0 ? std::strerror(errno) : "it cannot be opened");
        return false;
    }
    std::string text;
    if (!ec) {
        text.reserve(static_cast<std::size_t>(size));
    }
    HevKrProgressStage reading(progress, 0.0, 0.1);
    // The bound is applied again while reading, because the file may have grown since its size was
    // checked.
    const ReadResult result =
        ReadBounded(in, text, progress != nullptr ? &reading : nullptr, ec ? 0 : static_cast<std::size_t>(size));
    if (result == ReadResult::Cancelled) {
        Refuse(status, HevKrEDFReadCode::Cancelled, "The reading was cancelled.");
        return false;
    }
    if (result == ReadResult::TooLarge) {
        Refuse(status, HevKrEDFReadCode::TooLarge, tooLarge);
        return false;
    }
    if (in.bad()) {
        Refuse(status, HevKrEDFReadCode::Unreadable, "a read error");
        return false;
    }
    HevKrProgressStage parsing(progress, 0.1, 1.0);
    return ParseEdfText(text, content, status, progress != nullptr ? &parsing : nullptr);
}
