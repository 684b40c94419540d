// Stands in for the host SDK: CRhinoApp and RhinoApp(), the host application
// with its one open document (SDI), main window, command-line printing (kept
// in a list tests read), control and window bars (hide and restore recorded,
// and carried out by the host program's bar presenter), and the three cursors of view navigation (1 rotate, 2 pan, 3 zoom; the
// order is this stand-in's choice).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/win/win_types.h"

class CRhinoAppSettings;
class CRhinoCommandManager;

namespace zh {

// How the host program shows its bars. zorhost's control bars are its dock
// bars and its command line, its window bars the menu bar and the status bar.
// Headless there is none: the bar calls are only recorded.
class BarPresenter {
public:
    enum class Kind { Control, Window };
    virtual ~BarPresenter() = default;
    // Hides every bar of the kind that is shown now; answers a key for each
    // bar it hid (bars hidden already are not among them).
    virtual std::vector<std::string> HideBars(Kind kind) = 0;
    // Shows again the bars of those keys that still exist.
    virtual void ShowBars(Kind kind, const std::vector<std::string>& keys) = 0;
};

}  // namespace zh

// The host's most recently used documents: the files opened or saved
// (zh::App::OpenDocumentFile, zh::App::SaveDocumentFile), newest first, each
// once, as full paths. The list lives as long as the process.
class CRhinoRecentFileList {
public:
    // Brings the list up to date; the stand-in's list always is.
    void ReadList() {}
    int GetSize() const;
    // The entry at the index; an empty string outside the list.
    const ON_wString& operator[](int index) const;
};

class CRhinoApp {
public:
    CRhinoApp();
    CRhinoApp(const CRhinoApp&) = delete;
    CRhinoApp& operator=(const CRhinoApp&) = delete;
    ~CRhinoApp();

    // The open document (one exists from the first call on, until
    // zh::App::CloseDocument leaves the host without one).
    CRhinoDoc* ActiveDoc() const { return m_doc.get(); }
    // The active view of the open document.
    CRhinoView* ActiveView() const;
    HWND MainWnd() const;

    // Prints to the command line: printf formats, "%s" taking a narrow
    // (UTF-8) string in the first form and a UTF-16 string in the second;
    // width and precision may be '*'. Each call adds its text to the list.
    void Print(const char* format, ...);
    void Print(const char16_t* format, ...);

    // Bars: hide and restore requests are recorded; a restore answers true
    // when the bars of that kind were hidden. Every bar set and filter means
    // all bars of the kind here. A hide hides the bars that are shown and,
    // with bSaveState (always for window bars), remembers them; the restore
    // shows again exactly those remembered, so a bar hidden before stays
    // hidden. A second hide before the restore adds to what is remembered.
    bool HideControlBars(int bar_set, bool bRedraw, bool bSaveState, const ON_SimpleArray<ON_UUID>* filter = nullptr);
    bool HideWindowBars(int bar_set, bool bRedraw, const ON_SimpleArray<ON_UUID>* filter = nullptr);
    bool RestoreWindowBars(int bar_set, const ON_SimpleArray<ON_UUID>* filter = nullptr);
    bool RestoreControlBars(int bar_set, const ON_SimpleArray<ON_UUID>* filter = nullptr);

    // The recent documents (never null).
    CRhinoRecentFileList* RecentFileList() const;

    // Navigation cursor 1, 2 or 3, each a distinct handle; null otherwise.
    HCURSOR NavigationCursor(int which) const;

    // The command line, scripts and settings. These belong to the headless
    // user interface (platform/host/ui), which defines them: code calling
    // them links that library.
    //
    // Runs a script as if typed (see rhinoSdkCommandManager.h); false when
    // nothing of it ran.
    bool RunScript(unsigned int rhino_doc_sn, const char16_t* script, int echo_mode = 1);
    bool RunScript(const char16_t* script, int echo_mode = 1);
    // How many commands run (nested); 0 at the command prompt.
    int InCommand(bool bIgnoreScriptRunnerCommands = false) const;
    // The prompt of the innermost waiting getter; false when none waits.
    bool GetCommandPrompt(ON_wString& prompt) const;
    // Collects what is printed from now on (or stops and forgets it).
    void CaptureCommandWindowPrint(bool bEnable);
    // The texts printed since capture began or since the last call that
    // cleared them; answers their count.
    int CommandWindowCapturedStrings(ON_ClassArray<ON_wString>& strings, bool bClearBuffer = true);
    CRhinoCommandManager& CommandManager();
    CRhinoAppSettings& AppSettings();

private:
    friend struct AppAccess;
    std::unique_ptr<CRhinoDoc> m_doc;
    bool m_control_bars_hidden = false;
    bool m_window_bars_hidden = false;
    std::vector<std::string> m_saved_control_bars;
    std::vector<std::string> m_saved_window_bars;
};

CRhinoApp& RhinoApp();

namespace zh {

struct DocumentFileReport;

// What opening a document file that does not read whole does.
enum class DamagedFile {
    Refuse,       // nothing: the open document stays as it was
    OpenUnnamed,  // what could be read, as a new unnamed document
};

// Test and shell access to the stand-in application.
class App {
public:
    // Closes the open document (OnCloseDocument, then its objects are freed)
    // and opens a new, empty one with a new serial and the standard views
    // (OnNewDocument); answers it. Tests start from here.
    static CRhinoDoc* NewDocument();
    // Closes the open document as NewDocument does and opens none: the host
    // between documents, when ActiveDoc answers null until the next
    // NewDocument or open.
    static void CloseDocument();
    // Opens a document: a new one as above, then reader (may be empty) adds
    // its objects outside any undo record, then the path and model name are
    // set, the modified flag cleared and OnEndOpenDocument fires. Answers the
    // new document.
    static CRhinoDoc* OpenDocument(const std::u16string& path, const std::function<void(CRhinoDoc&)>& reader);
    // Saves the open document under the path: OnBeginSaveDocument, the path
    // and model name set, the modified flag cleared, OnEndSaveDocument.
    // Nothing is written: the file itself is SaveDocumentFile's. False for
    // an empty path.
    static bool SaveDocument(const std::u16string& path);
    // Opens the document file at the path (zh_document_file.h). A file that
    // cannot be read or is no document is refused: null, the open document
    // left as it was, no event. So is a file that does not read whole
    // (damaged, truncated), unless damaged is OpenUnnamed: what could be read
    // then becomes a new document without a path ("Untitled", modified, not
    // among the recent files; OnEndOpenDocument tells an empty path), so
    // that no save overwrites the damaged file with a part of it. A whole
    // file opens as OpenDocument says, the file's tables and objects read
    // in, then the plug-ins' data, then OnEndOpenDocument; should a plug-in
    // fail to read its data, the document is left unnamed in the same way.
    // What was damaged or lost goes into the report (when given).
    static CRhinoDoc* OpenDocumentFile(const std::u16string& path, DocumentFileReport* report = nullptr,
                                       DamagedFile damaged = DamagedFile::Refuse);
    // How OpenDocumentFile tells its progress (empty: it tells nothing): the
    // file's path, the fraction of the open done (0 to 1, increasing, 1 at
    // the end of an open that ran through; a few times per hundredth at
    // most), and whether the open can still stop. Answers whether to go on.
    // The open can stop while the file is checked, before the open document
    // is given up (the first half): it then fails with report.cancelled and
    // leaves the open document as it was. Past that the answer is not heeded.
    using OpenProgress = std::function<bool(const std::u16string& path, double fraction, bool canStop)>;
    static void SetOpenProgress(OpenProgress progress);
    // Saves the open document into the file at the path: OnBeginSaveDocument,
    // the file written (through a temporary file), then the path and model
    // name set, the modified flag cleared, OnEndSaveDocument. When the file
    // cannot be written: false with the reason in error, the old file intact,
    // path and modified flag unchanged, and no OnEndSaveDocument.
    static bool SaveDocumentFile(const std::u16string& path, std::string* error = nullptr);
    // Runs a command on the open document: OnBeginCommand, body, the undo
    // records left open closed (by the outermost command only: a command run
    // from inside another leaves the outer one's records alone), OnEndCommand
    // with the body's result (failure when the body throws; the exception is
    // not passed on, its text printed on the command line). Answers the
    // result.
    static CRhinoCommand::result RunCommand(
        const CRhinoCommand& command, const std::function<CRhinoCommand::result(const CRhinoCommandContext&)>& body);
    // The host's idle time: closes the undo records left open, then notifies
    // the registered, enabled CRhinoIsIdle watchers in registration order.
    // Nothing happens while a command runs (the host is not idle then) or
    // while the idle blocker answers true.
    static void RunIdle();
    // The host is not idle while this answers true (the user interface sets
    // it: a getter waiting for input); an empty function removes it.
    static void SetIdleBlocker(std::function<bool()> blocked);
    // Redraw requests in order: "Redraw", "DeferredRedraw", "Regen".
    static const std::vector<std::string>& RedrawRequests();
    static void ClearRedrawRequests();
    // Every text printed, one entry per Print call, as UTF-16.
    static const std::vector<std::u16string>& PrintedTexts();
    static void ClearPrintedTexts();
    // Called with each text as it is printed (the command window's capture
    // hangs here); an empty function removes it.
    static void SetPrintListener(std::function<void(const std::u16string&)> listener);
    // The bar calls in order, e.g. "HideControlBars -1 0 1", "RestoreWindowBars 0".
    static const std::vector<std::string>& BarCalls();
    static void ClearBarCalls();
    // Puts the file first in the recent documents (as a full path), taking
    // out an entry of the same path; an empty path is ignored. Opening and
    // saving a file does this; the host program's own opens may too.
    static void AddRecentFile(const std::u16string& path);
    // Empties the recent documents (tests).
    static void ClearRecentFiles();
    // The host program's bar presenter (not owned); null removes it.
    static void SetBarPresenter(BarPresenter* presenter);
    static BarPresenter* CurrentBarPresenter();
};

}  // namespace zh
