// Stands in for the host SDK: CRhinoApp, RhinoApp() and the test access zh::App.
#include "platform/host/document/rhinoSdkApp.h"

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/document/zh_document_internal.h"
#include "platform/host/document/rhinoSdkObject.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <locale.h>
#include <exception>
#include <new>
#include <string>

namespace {

std::vector<std::u16string>& Printed()
{
    static std::vector<std::u16string> texts;
    return texts;
}

std::function<void(const std::u16string&)>& PrintListener()
{
    static std::function<void(const std::u16string&)> listener;
    return listener;
}

void AddPrinted(std::u16string text)
{
    Printed().push_back(std::move(text));
    if (PrintListener()) PrintListener()(Printed().back());
}

std::vector<std::string>& RedrawLog()
{
    static std::vector<std::string> requests;
    return requests;
}

// The file stem of a path: after the last separator, before the last dot.
ON_wString FileStem(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"/\\");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos && dot > 0) name.resize(dot);
    return ON_wString(name.c_str());
}

std::vector<std::string>& BarLog()
{
    static std::vector<std::string> calls;
    return calls;
}

zh::BarPresenter*& BarPresenterSlot()
{
    static zh::BarPresenter* presenter = nullptr;
    return presenter;
}

// Hides the bars of the kind through the presenter; those it hid join the
// remembered ones (when remembering) without repeats.
void HideBarsOfKind(zh::BarPresenter::Kind kind, bool remember, std::vector<std::string>& saved)
{
    zh::BarPresenter* presenter = BarPresenterSlot();
    if (!presenter) return;
    const std::vector<std::string> hidden = presenter->HideBars(kind);
    if (!remember) return;
    for (const std::string& key : hidden) {
        bool known = false;
        for (const std::string& k : saved) known = known || k == key;
        if (!known) saved.push_back(key);
    }
}

void ShowBarsOfKind(zh::BarPresenter::Kind kind, std::vector<std::string>& saved)
{
    std::vector<std::string> keys;
    keys.swap(saved);
    zh::BarPresenter* presenter = BarPresenterSlot();
    if (presenter && !keys.empty()) presenter->ShowBars(kind, keys);
}

std::vector<ON_wString>& RecentFiles()
{
    static std::vector<ON_wString> files;
    return files;
}

// The path as the recent documents keep it: absolute, without "." and "..".
ON_wString RecentFilePath(const std::u16string& path)
{
    std::error_code ec;
    const std::filesystem::path given(zh::Utf16ToPath(path));
    std::filesystem::path full = std::filesystem::absolute(given, ec);
    if (ec) full = given;
    return ON_wString(zh::PathToUtf16(full.lexically_normal().native()).c_str());
}

HWND__* MainWindowHandle()
{
    // Any distinct address serves as the handle; the type stays incomplete.
    static char tag;
    return reinterpret_cast<HWND__*>(&tag);
}

HICON__ g_navigationCursors[3] = {{0x7A01}, {0x7A02}, {0x7A03}};

// Numbers print the same whatever locale the process runs under.
class CNumericLocale {
public:
    CNumericLocale()
    {
        static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
        m_previous = c ? uselocale(c) : static_cast<locale_t>(0);
    }
    ~CNumericLocale()
    {
        if (m_previous) uselocale(m_previous);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_previous;
};

std::u16string Widen(const char* utf8, size_t length)
{
    return ON_wString(std::string(utf8, length).c_str()).Str();
}

void Pad(std::u16string& out, const std::u16string& text, int width, bool left)
{
    const int fill = width - static_cast<int>(text.size());
    if (fill > 0 && !left) out.append(static_cast<size_t>(fill), u' ');
    out += text;
    if (fill > 0 && left) out.append(static_cast<size_t>(fill), u' ');
}

// printf over a UTF-16 format: "%s" takes a UTF-16 string, "%c" a UTF-16
// unit; numbers are formatted by the C library under its fixed rules.
std::u16string FormatWide(const char16_t* format, va_list* args)
{
    std::u16string out;
    if (!format) return out;
    const CNumericLocale numeric;
    for (const char16_t* p = format; *p;) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        const char16_t* specStart = p++;
        if (*p == u'%') {
            out += u'%';
            ++p;
            continue;
        }
        std::string conversion = "%";
        bool left = false;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
            if (*p == u'-') left = true;
            conversion += static_cast<char>(*p++);
        }
        int width = -1;
        if (*p == u'*') {
            width = va_arg(*args, int);
            if (width < 0) {
                left = true;
                width = -width;
                conversion += '-';
            }
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9') {
                width = (width < 0 ? 0 : width * 10) + (*p - u'0');
                ++p;
            }
        }
        if (width >= 0) conversion += std::to_string(width);
        int precision = -1;
        if (*p == u'.') {
            ++p;
            precision = 0;
            if (*p == u'*') {
                precision = va_arg(*args, int);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') precision = precision * 10 + (*p++ - u'0');
            }
            if (precision >= 0) conversion += "." + std::to_string(precision);
        }
        std::string length;
        while (*p == u'l' || *p == u'h' || *p == u'z' || *p == u'j' || *p == u't' || *p == u'L') {
            length += static_cast<char>(*p++);
        }
        const char16_t conv = *p;
        if (!conv) {
            out.append(specStart, p);
            break;
        }
        ++p;
        char buffer[512];
        switch (conv) {
        case u's':
        case u'S': {
            const char16_t* s = va_arg(*args, const char16_t*);
            std::u16string text;
            if (s) {
                size_t n = 0;
                while (s[n] && (precision < 0 || n < static_cast<size_t>(precision))) ++n;
                text.assign(s, n);
            } else {
                text = u"(null)";
            }
            Pad(out, text, width, left);
            break;
        }
        case u'c': {
            const char16_t c = static_cast<char16_t>(va_arg(*args, int));
            Pad(out, std::u16string(1, c), width, left);
            break;
        }
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            conversion += length;
            conversion += static_cast<char>(conv);
            int n = 0;
            if (length == "ll" || length == "j") {
                n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), va_arg(*args, long long));
            } else if (length == "l" || length == "z" || length == "t") {
                n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), va_arg(*args, long));
            } else {
                n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), va_arg(*args, int));
            }
            if (n > 0) out += Widen(buffer, std::strlen(buffer));
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G': {
            conversion += static_cast<char>(conv);
            const int n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), va_arg(*args, double));
            if (n > 0) out += Widen(buffer, std::strlen(buffer));
            break;
        }
        case u'p': {
            const int n = std::snprintf(buffer, sizeof buffer, "%p", va_arg(*args, void*));
            if (n > 0) out += Widen(buffer, std::strlen(buffer));
            break;
        }
        default:
            // Not a conversion we know: kept as written, no argument consumed.
            out.append(specStart, p);
            break;
        }
    }
    return out;
}

// Commands running now, outermost and nested (App::RunCommand).
int& RunningCommandDepth()
{
    static int depth = 0;
    return depth;
}

}  // namespace

CRhinoApp::CRhinoApp() : m_doc(std::make_unique<CRhinoDoc>()) {}

CRhinoApp::~CRhinoApp() = default;

CRhinoApp& RhinoApp()
{
    static CRhinoApp app;
    return app;
}

CRhinoView* CRhinoApp::ActiveView() const
{
    return m_doc ? m_doc->ActiveView() : nullptr;
}

HWND CRhinoApp::MainWnd() const
{
    return MainWindowHandle();
}

void CRhinoApp::Print(const char* format, ...)
{
    if (!format) return;
    const CNumericLocale numeric;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    va_end(args);
    AddPrinted(Widen(text.data(), text.size()));
}

void CRhinoApp::Print(const char16_t* format, ...)
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    AddPrinted(FormatWide(format, &args));
    va_end(args);
}

bool CRhinoApp::HideControlBars(int bar_set, bool bRedraw, bool bSaveState, const ON_SimpleArray<ON_UUID>* filter)
{
    BarLog().push_back("HideControlBars " + std::to_string(bar_set) + " " + (bRedraw ? "1" : "0") + " " +
                       (bSaveState ? "1" : "0") + (filter ? " filter" : ""));
    HideBarsOfKind(zh::BarPresenter::Kind::Control, bSaveState, m_saved_control_bars);
    m_control_bars_hidden = true;
    return true;
}

bool CRhinoApp::HideWindowBars(int bar_set, bool bRedraw, const ON_SimpleArray<ON_UUID>* filter)
{
    BarLog().push_back("HideWindowBars " + std::to_string(bar_set) + " " + (bRedraw ? "1" : "0") +
                       (filter ? " filter" : ""));
    HideBarsOfKind(zh::BarPresenter::Kind::Window, true, m_saved_window_bars);
    m_window_bars_hidden = true;
    return true;
}

bool CRhinoApp::RestoreWindowBars(int bar_set, const ON_SimpleArray<ON_UUID>* filter)
{
    BarLog().push_back("RestoreWindowBars " + std::to_string(bar_set) + (filter ? " filter" : ""));
    ShowBarsOfKind(zh::BarPresenter::Kind::Window, m_saved_window_bars);
    const bool was = m_window_bars_hidden;
    m_window_bars_hidden = false;
    return was;
}

bool CRhinoApp::RestoreControlBars(int bar_set, const ON_SimpleArray<ON_UUID>* filter)
{
    BarLog().push_back("RestoreControlBars " + std::to_string(bar_set) + (filter ? " filter" : ""));
    ShowBarsOfKind(zh::BarPresenter::Kind::Control, m_saved_control_bars);
    const bool was = m_control_bars_hidden;
    m_control_bars_hidden = false;
    return was;
}

int CRhinoRecentFileList::GetSize() const { return static_cast<int>(RecentFiles().size()); }

const ON_wString& CRhinoRecentFileList::operator[](int index) const
{
    static const ON_wString empty;
    const std::vector<ON_wString>& files = RecentFiles();
    return index >= 0 && index < static_cast<int>(files.size()) ? files[static_cast<size_t>(index)] : empty;
}

CRhinoRecentFileList* CRhinoApp::RecentFileList() const
{
    static CRhinoRecentFileList list;
    return &list;
}

HCURSOR CRhinoApp::NavigationCursor(int which) const
{
    return which >= 1 && which <= 3 ? &g_navigationCursors[which - 1] : nullptr;
}

struct AppAccess {
    static CRhinoDoc* NewDocument()
    {
        CRhinoApp& app = RhinoApp();
        if (app.m_doc) {
            CRhinoDoc& old = *app.m_doc;
            zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnCloseDocument(old); });
        }
        // Made while the old one still lives, so that the new document never
        // takes the old one's address: a pointer kept to the closed document
        // never names the new one.
        std::unique_ptr<CRhinoDoc> fresh = std::make_unique<CRhinoDoc>();
        app.m_doc.reset();
        app.m_doc = std::move(fresh);
        CRhinoDoc& doc = *app.m_doc;
        zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnNewDocument(doc); });
        return app.m_doc.get();
    }

    static void CloseDocument()
    {
        CRhinoApp& app = RhinoApp();
        if (app.m_doc) {
            CRhinoDoc& old = *app.m_doc;
            zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnCloseDocument(old); });
        }
        app.m_doc.reset();
    }

    static void SetPath(CRhinoDoc& doc, const std::u16string& path)
    {
        doc.m_path_name = ON_wString(path.c_str());
        doc.m_model_name = path.empty() ? ON_wString(u"Untitled") : FileStem(path);
    }
};

namespace zh {

CRhinoDoc* App::NewDocument()
{
    return AppAccess::NewDocument();
}

void App::CloseDocument()
{
    AppAccess::CloseDocument();
}

const std::vector<std::u16string>& App::PrintedTexts()
{
    return Printed();
}

void App::ClearPrintedTexts()
{
    Printed().clear();
}

void App::SetPrintListener(std::function<void(const std::u16string&)> listener)
{
    PrintListener() = std::move(listener);
}

const std::vector<std::string>& App::BarCalls()
{
    return BarLog();
}

void App::ClearBarCalls()
{
    BarLog().clear();
}

void App::SetBarPresenter(BarPresenter* presenter)
{
    BarPresenterSlot() = presenter;
}

BarPresenter* App::CurrentBarPresenter()
{
    return BarPresenterSlot();
}

void App::AddRecentFile(const std::u16string& path)
{
    if (path.empty()) return;
    const ON_wString full = RecentFilePath(path);
    std::vector<ON_wString>& files = RecentFiles();
    for (auto it = files.begin(); it != files.end();) {
        if (*it == full) it = files.erase(it);
        else ++it;
    }
    files.insert(files.begin(), full);
}

void App::ClearRecentFiles() { RecentFiles().clear(); }

namespace {

// Opens a document as App::OpenDocument says; a file opened (remember) is
// the first recent document before OnEndOpenDocument fires. When the reader
// left a report that is not whole (loss), the document gets no path: it is
// modified, not remembered, and the event tells an empty path.
CRhinoDoc* OpenDocumentAs(const std::u16string& path, const std::function<void(CRhinoDoc&)>& reader, bool remember,
                          const DocumentFileReport* loss = nullptr);

}  // namespace

CRhinoDoc* App::OpenDocument(const std::u16string& path, const std::function<void(CRhinoDoc&)>& reader)
{
    return OpenDocumentAs(path, reader, false);
}

namespace {

CRhinoDoc* OpenDocumentAs(const std::u16string& path, const std::function<void(CRhinoDoc&)>& reader, bool remember,
                          const DocumentFileReport* loss)
{
    CRhinoDoc* doc = AppAccess::NewDocument();
    if (reader) reader(*doc);
    // Objects read from a file come without meshes: shaded views get them now.
    zh::CreateMissingRenderMeshes(*doc);
    // Whatever the reader left open is not a record of the user's.
    DocUndo::CloseAll(*doc);
    doc->ClearUndoRecords(false);
    // The cameras read are where the views start, not steps of the user's.
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    // A file that holds no view of its own shows all of itself in every view.
    const ON_BoundingBox box = loss && loss->viewsRead == 0 ? doc->TightBoundingBox(false) : ON_BoundingBox();
    for (int i = 0; i < views.Count(); ++i) {
        if (box.IsValid()) zh::FrameBox(*views[i], box);
        views[i]->ActiveViewport().ClearCameraHistory();
    }
    const bool named = !loss || loss->Whole();
    const std::u16string kept = named ? path : std::u16string();
    AppAccess::SetPath(*doc, kept);
    doc->SetModifiedFlag(!named);
    if (remember && named) App::AddRecentFile(path);
    const ON_wString p(kept.c_str());
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnEndOpenDocument(*doc, p.Array(), false, false); });
    return doc;
}

}  // namespace

bool App::SaveDocument(const std::u16string& path)
{
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!doc || path.empty()) return false;
    const ON_wString p(path.c_str());
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnBeginSaveDocument(*doc, p.Array(), false); });
    AppAccess::SetPath(*doc, path);
    doc->SetModifiedFlag(false);
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnEndSaveDocument(*doc, p.Array(), false); });
    return true;
}

namespace {

App::OpenProgress& OpenProgressSlot()
{
    static App::OpenProgress progress;
    return progress;
}

}  // namespace

void App::SetOpenProgress(OpenProgress progress)
{
    OpenProgressSlot() = std::move(progress);
}

CRhinoDoc* App::OpenDocumentFile(const std::u16string& path, DocumentFileReport* report, DamagedFile damaged)
{
    DocumentFileReport local;
    DocumentFileReport& r = report ? *report : local;
    r = DocumentFileReport();
    MemoryArchive file;
    std::string error;
    if (path.empty() || !ReadFileArchive(Utf16ToPath(path), file, &error)) {
        r.refused = true;
        r.messages.push_back(error.empty() ? std::string("cannot open the file") : error);
        return nullptr;
    }
    std::string reason;
    if (!CheckDocumentHeader(file.Data(), file.Size(), &reason)) {
        r.refused = true;
        r.messages.push_back(reason);
        return nullptr;
    }
    // The open document is given up only for a file that reads whole, or
    // for what a damaged one holds when that was asked for.
    // The check reads the file as the open will: it takes the first half of
    // the progress and is the part that can stop, the open document still
    // kept. The reading into the new document takes most of the rest, its
    // render meshes the remainder.
    const OpenProgress progress = OpenProgressSlot();
    DocumentReadProgress checking, reading;
    if (progress) {
        checking = [&](double f) { return progress(path, 0.5 * f, true); };
        // The reading's start is the check's end, told already.
        reading = [&](double f) { return f <= 0.0 || progress(path, 0.5 + 0.45 * f, false) || true; };
    }
    const bool whole = CheckDocumentBytes(file.Data(), file.Size(), r, checking);
    if (r.cancelled || (!whole && damaged == DamagedFile::Refuse)) return nullptr;
    r = DocumentFileReport();
    CRhinoDoc* doc = OpenDocumentAs(
        path, [&](CRhinoDoc& d) { ReadDocumentBytes(d, file.Data(), file.Size(), r, reading); }, true, &r);
    if (progress) progress(path, 1.0, false);
    return doc;
}

bool App::SaveDocumentFile(const std::u16string& path, std::string* error)
{
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!doc || path.empty()) {
        if (error) *error = "no document or no file name";
        return false;
    }
    const ON_wString p(path.c_str());
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnBeginSaveDocument(*doc, p.Array(), false); });
    // A watcher may have replaced the document.
    doc = RhinoApp().ActiveDoc();
    if (!doc || !zh::SaveDocument(*doc, path, error)) return false;
    AppAccess::SetPath(*doc, path);
    doc->SetModifiedFlag(false);
    AddRecentFile(path);
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnEndSaveDocument(*doc, p.Array(), false); });
    return true;
}

CRhinoCommand::result App::RunCommand(
    const CRhinoCommand& command, const std::function<CRhinoCommand::result(const CRhinoCommandContext&)>& body)
{
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    const CRhinoCommandContext context(doc ? doc->RuntimeSerialNumber() : 0);
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnBeginCommand(command, context); });
    CRhinoCommand::result rc = CRhinoCommand::nothing;
    {
        struct Depth {
            Depth() { ++RunningCommandDepth(); }
            ~Depth() { --RunningCommandDepth(); }
        } depth;
        const std::string name = ON_wString(command.EnglishCommandName()).ToUtf8();
        try {
            if (body) rc = body(context);
        } catch (const std::bad_alloc&) {
            RhinoApp().Print("%s: out of memory; the command is stopped\n", name.c_str());
            rc = CRhinoCommand::failure;
        } catch (const std::exception& e) {
            RhinoApp().Print("%s: failed: %s\n", name.c_str(), e.what());
            rc = CRhinoCommand::failure;
        } catch (...) {
            RhinoApp().Print("%s: failed\n", name.c_str());
            rc = CRhinoCommand::failure;
        }
    }
    // The records a command leaves open close when the outermost command
    // ends: a command run from a macro inside another command must not end
    // the outer command's record under it. The document may have been
    // replaced by the command.
    if (RunningCommandDepth() == 0) {
        if (CRhinoDoc* d = context.Document()) DocUndo::CloseAll(*d);
    }
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnEndCommand(command, context, rc); });
    return rc;
}

namespace {

std::function<bool()>& IdleBlocker()
{
    static std::function<bool()> blocked;
    return blocked;
}

}  // namespace

void App::SetIdleBlocker(std::function<bool()> blocked)
{
    IdleBlocker() = std::move(blocked);
}

void App::RunIdle()
{
    // A running command's macro asks for idle time between its items; the
    // idle work (and closing the records) waits until the command ends.
    if (RunningCommandDepth() > 0) return;
    if (IdleBlocker() && IdleBlocker()()) return;
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc) DocUndo::CloseAll(*doc);
    CRhinoIsIdle::CParameters params;
    params.m_rhino_doc_sn = doc ? doc->RuntimeSerialNumber() : 0;
    zh::NotifyIdleWatchers([&](CRhinoIsIdle& w) { w.Notify(params); });
}

const std::vector<std::string>& App::RedrawRequests()
{
    return RedrawLog();
}

void App::ClearRedrawRequests()
{
    RedrawLog().clear();
}

void RecordRedraw(const char* what)
{
    RedrawLog().push_back(what);
}

}  // namespace zh
