// The file dialog of the UI services, driven through Qt's own (non-native)
// dialog: filled and accepted (or cancelled) from a timer while it runs.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "qtui/app/HevKrUiServiceAdapters.h"
#include "qtui/app/ZorFileDialog.h"
#include "qtui/widgets/ZorFileIconProvider.h"

namespace {

// While the dialog runs: polls until it is up, runs the step, which ends it.
class DialogScript {
public:
    // Create the script before the blocking call: its timer can fire only when an event loop runs,
    // which is the dialog's own. The timer is tied to m_context, so a script destroyed early takes
    // its pending call with it and the lambda cannot reach a dead object.
    explicit DialogScript(std::function<void(QFileDialog&)> step) : m_step(std::move(step)) {
        QTimer::singleShot(0, &m_context, [this] { poll(); });
    }
    // Lets a test prove that a dialog really came up and the step was run, since an empty answer
    // alone could also mean that no dialog opened.
    bool ran() const { return m_ran; }

private:
    void poll() {
        // Null while no modal window is up, and also when the modal window is not a file dialog;
        // in both cases it looks again 5 ms later.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QTimer::singleShot(5, &m_context, [this] { poll(); });
            return;
        }
        // Set before the step, which is run once and not scheduled again. The step has to accept
        // or reject the dialog, or the blocking call would not return.
        m_ran = true;
        m_step(*dialog);
    }
    std::function<void(QFileDialog&)> m_step;
    QObject m_context;
    bool m_ran = false;
};

// A picture of w x h as PNG bytes.
std::vector<unsigned char> Png(int w, int h) {
    // The left half is red and the right half white, so the picture is not one plain colour. For
    // 40 x 20 the red part is 20 pixels wide.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h, Qt::red);
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Describes ".mat" files by a 40 x 20 picture and a rich text naming the
// file; other files get no picture.
class MaterialPreviews : public HevKrFilePreviewServiceInterface {
public:
    // The counter belongs to the test, because the service itself is moved into the dialog and is
    // then out of the test's hands.
    explicit MaterialPreviews(int* calls) : m_calls(calls) {}
    void GetPreview(const HevKrWString& path, HevKrFilePreview& preview) override {
        // Counts each request, including those that get no picture, so a test can tell a cached
        // answer from a new question.
        ++*m_calls;
        const QString file = QString::fromUtf16(path.GetData(), path.GetLength());
        if (file.endsWith(QStringLiteral(".mat"))) {
            preview.image = Png(40, 20);
        }
        const std::u16string text = (QStringLiteral("<b>") + QFileInfo(file).fileName() + QStringLiteral("</b>"))
                                        .toStdU16String();
        preview.text = HevKrWString(text.c_str(), static_cast<int>(text.size()));
    }

private:
    int* m_calls;
};

// Each test gets a temporary folder of its own with three one-byte files and a sub-folder; the
// folder is removed with the fixture. The files have to exist, as the open dialog accepts existing
// ones only.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApp();
        // A failed assertion in SetUp keeps the test body from running against a missing folder.
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"steel.mat", "glass.mat", "notes.txt"}) {
            QFile f(m_dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
        // Cleared here too, so entries left by tests outside this fixture cannot answer in place
        // of the service.
        ZorFileIconProvider::clearCache();
    }
    // The icons are cached for the process: none of this test's files
    // stays for the next.
    void TearDown() override { ZorFileIconProvider::clearCache(); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // The length is passed in UTF-16 units, the same unit Q() uses on the way back.
    static HevKrWString Wide(const QString& text) {
        const std::u16string s = text.toStdU16String();
        return HevKrWString(s.c_str(), static_cast<int>(s.size()));
    }
    static QString Q(const HevKrWString& text) { return QString::fromUtf16(text.GetData(), text.GetLength()); }

    QTemporaryDir m_dir;
};

TEST_F(FileDialogTest, CancelAnswersAnEmptyStringForFileAndFolder) {
    HevKrFileDialog files;
    // The start folder does not exist on purpose. The dialog must still open, which cancel.ran()
    // confirms.
    files.startFolder = Wide(path("no-such-folder"));
    DialogScript cancel([](QFileDialog& d) { d.reject(); });
    EXPECT_TRUE(files.ChooseFile().GetLength() == 0);
    EXPECT_TRUE(cancel.ran());
    HevKrFileDialog folders;
    // A script serves one dialog, so the folder request needs a second one.
    DialogScript cancelFolder([](QFileDialog& d) { d.reject(); });
    EXPECT_TRUE(folders.ChooseFolder().empty());
    EXPECT_TRUE(cancelFolder.ran());
}

TEST_F(FileDialogTest, OpenModeAnswersTheChosenExistingFile) {
    HevKrFileDialog files;
    files.title = "Pick a material";
    files.startFolder = Wide(m_dir.path());
    files.nameFilters = {"Materials (*.mat)", "All files (*)"};
    files.sidebarFolders = {Wide(m_dir.path())};
    files.mode = 0;
    // The dialog's state is copied out while it runs, and compared after ChooseFile has returned.
    QString title;
    QStringList filters;
    // Starts as something other than the expected ExistingFile, so a step that did not run cannot
    // pass the check.
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QList<QUrl> places;
    DialogScript choose([&](QFileDialog& d) {
        title = d.windowTitle();
        filters = d.nameFilters();
        fileMode = d.fileMode();
        places = d.sidebarUrls();
        d.selectFile(path("steel.mat"));
        // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual,
        // so the cast still ends in the file dialog's own accept with its checks of the chosen
        // file.
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(Q(files.ChooseFile()), path("steel.mat"));
    EXPECT_EQ(title, QStringLiteral("Pick a material"));
    EXPECT_EQ(filters, QStringList({"Materials (*.mat)", "All files (*)"}));
    EXPECT_EQ(fileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(places, QList<QUrl>({QUrl::fromLocalFile(m_dir.path())}));
}

TEST_F(FileDialogTest, SaveModeAppendsTheDefaultSuffix) {
    HevKrFileDialog files;
    files.startFolder = Wide(m_dir.path());
    // Given without the dot; the answer is expected as model.zh3dm.
    files.defaultSuffix = "zh3dm";
    files.mode = 1;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
    DialogScript save([&](QFileDialog& d) {
        accept = d.acceptMode();
        // A bare name without a folder, which the dialog resolves against its start folder.
        d.selectFile(QStringLiteral("model"));
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(Q(files.ChooseFile()), path("model.zh3dm"));
    EXPECT_EQ(accept, QFileDialog::AcceptSave);
}

TEST_F(FileDialogTest, FolderRequestIgnoresTheModeAndAnswersUtf8) {
    // 0 and 1 are the open and save modes used above and 7 is neither. A folder request must come
    // out the same for all three.
    for (int mode : {0, 1, 7}) {
        SCOPED_TRACE(mode);
        HevKrFileDialog folders;
        folders.startFolder = Wide(m_dir.path());
        folders.mode = mode;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        DialogScript choose([&](QFileDialog& d) {
            fileMode = d.fileMode();
            d.selectFile(path("sub"));
            static_cast<QDialog&>(d).accept();
        });
        // ChooseFolder answers UTF-8 bytes, unlike ChooseFile with its UTF-16 string, so the
        // decoding differs from Q().
        EXPECT_EQ(QString::fromUtf8(folders.ChooseFolder().c_str()), path("sub"));
        EXPECT_EQ(fileMode, QFileDialog::Directory);
    }
}

TEST_F(FileDialogTest, WithoutServiceThereAreNeitherIconsNorColumn) {
    // Both preview switches are on and only the service is absent, so the absence alone must
    // suppress the icons and the column.
    HevKrFileDialog files;
    files.showPreview = true;
    files.previewIcons = true;
    // Starts true, so the test fails if the step is not run.
    bool column = true;
    DialogScript look([&](QFileDialog& d) {
        column = d.findChild<ZorFileDialogPreview*>() != nullptr;
        d.reject();
    });
    files.ChooseFile();
    EXPECT_FALSE(column);
    EXPECT_EQ(files.fileDialog()->iconProvider(), nullptr);
    EXPECT_EQ(files.fileDialog()->preview(), nullptr);
}

TEST_F(FileDialogTest, PreviewColumnShowsTheServiceImageAndTextOfTheCurrentFile) {
    int calls = 0;
    HevKrFileDialog files;
    files.previewService = std::make_unique<MaterialPreviews>(&calls);
    files.showPreview = true;
    // Icons off and column on: the two switches have to work independently of each other.
    files.previewIcons = false;
    files.startFolder = Wide(m_dir.path());
    ZorFileDialog* zor = files.fileDialog();
    QSize source;
    QString text;
    bool standardIcons = false;
    bool emptyForText = false;
    QString textOnly;
    DialogScript look([&](QFileDialog& d) {
        // With icons off, the dialog must not use the provider that asks the service.
        standardIcons = d.iconProvider() != zor->iconProvider();
        // Emitted by hand in place of a user moving through the list. The results are read on the
        // next lines, so the column has to be filled by the time the signal returns.
        emit d.currentChanged(path("steel.mat"));
        source = zor->preview()->source().size();
        text = zor->previewLabel()->text();
        // A file the service gives no picture: an empty preview and its text.
        emit d.currentChanged(path("notes.txt"));
        // The picture of steel.mat was shown just before, so this also shows that an old picture
        // does not stay beside the new text.
        emptyForText = zor->preview()->source().isNull();
        textOnly = zor->previewLabel()->text();
        d.reject();
    });
    files.ChooseFile();
    ASSERT_TRUE(look.ran());
    EXPECT_TRUE(standardIcons);
    EXPECT_EQ(source, QSize(40, 20));
    EXPECT_EQ(text, QStringLiteral("<b>steel.mat</b>"));
    EXPECT_TRUE(emptyForText);
    EXPECT_EQ(textOnly, QStringLiteral("<b>notes.txt</b>"));
    ASSERT_NE(zor->preview(), nullptr);
    EXPECT_GE(zor->preview()->minimumWidth(), 200);
}

TEST_F(FileDialogTest, ResizingRescalesFromTheDeliveredPixmap) {
    ZorFileDialogPreview preview;
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    {
        // The block ends the painter before the image is turned into a pixmap.
        QPainter p(&image);
        // Green covers 13 of 40 columns, so at 7.5 times the size the colour edge falls at 97.5.
        // Such an edge can round differently when an already scaled picture is scaled again.
        p.fillRect(0, 0, 13, 20, Qt::green);
    }
    const QPixmap delivered = QPixmap::fromImage(image);
    // Shown first, because Qt holds back the resize event of a hidden widget until it is shown.
    preview.show();
    preview.resize(300, 300);
    preview.setSource(delivered);
    // The smaller factor wins: 300 / 40 is 7.5 and 300 / 20 is 15, so 40 x 20 becomes 300 x 150.
    EXPECT_EQ(preview.scaled().size(), QSize(300, 150));
    const QImage first = preview.scaled().toImage();
    // Down to the minimum and back: drawn again from the pixmap as delivered.
    preview.resize(200, 200);
    EXPECT_EQ(preview.scaled().size(), QSize(200, 100));
    preview.resize(300, 300);
    EXPECT_EQ(preview.scaled().toImage(), first);
    EXPECT_EQ(preview.scaled().toImage(),
              delivered.scaled(300, 300, Qt::KeepAspectRatio, Qt::FastTransformation).toImage());
    // The picture sits in the top-left corner.
    const QImage grabbed = preview.grab().toImage();
    // In a centred picture the top 75 rows would be empty, and this point would not be green. The
    // second point lies near the bottom-right corner of the 300 x 150 picture.
    EXPECT_EQ(QColor(grabbed.pixel(5, 5)), QColor(Qt::green));
    EXPECT_EQ(QColor(grabbed.pixel(290, 140)), QColor(Qt::blue));
}

TEST_F(FileDialogTest, ServiceIconsAreAskedOncePerFile) {
    int calls = 0;
    HevKrFileDialog files;
    files.previewService = std::make_unique<MaterialPreviews>(&calls);
    files.previewIcons = true;
    files.startFolder = Wide(m_dir.path());
    bool installed = false;
    DialogScript look([&](QFileDialog& d) {
        installed = d.iconProvider() == files.fileDialog()->iconProvider();
        d.reject();
    });
    files.ChooseFile();
    EXPECT_TRUE(installed);
    ZorFileIconProvider* provider = files.fileDialog()->iconProvider();
    ASSERT_NE(provider, nullptr);
    // The dialog may have asked for icons while it was up, so the calls are counted from here.
    const int before = calls;
    const QIcon steel = provider->icon(QFileInfo(path("steel.mat")));
    provider->icon(QFileInfo(path("steel.mat")));
    // Another spelling of the same path, which must find the same cache entry.
    provider->icon(QFileInfo(m_dir.path() + QStringLiteral("/./steel.mat")));
    // One call at most: none if the dialog has already asked for this file.
    EXPECT_LE(calls - before, 1);
    // value(0) gives an invalid size for an empty list, so an icon without a picture fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(steel.availableSizes().value(0), QSize(40, 20));
    // Folders keep the standard icon and are not asked about.
    const int afterFiles = calls;
    provider->icon(QFileInfo(path("sub")));
    EXPECT_EQ(calls, afterFiles);
}

TEST_F(FileDialogTest, TheFactoryMakesFileDialogs) {
    // The factories have to be installed before CreateFileDialog is called; the cast below shows
    // that the Qt adapter answered.
    InstallQtWindowFactories();
    std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dynamic_cast<HevKrFileDialog*>(dialog.get()), nullptr);
}

}  // namespace

// Preview bytes come from outside: whatever the service hands over (noise,
// a cut picture, a header claiming a huge picture, a lone surrogate in the
// text) gives at worst no picture, and the standard icon stays.
class BrokenPreviews : public HevKrFilePreviewServiceInterface {
public:
    // Set by the test and handed out unchanged for whatever path is asked.
    std::vector<unsigned char> image;
    std::u16string text;
    void GetPreview(const HevKrWString&, HevKrFilePreview& preview) override {
        preview.image = image;
        preview.text = HevKrWString(text.c_str(), static_cast<int>(text.size()));
    }
};

TEST_F(FileDialogTest, MalformedPreviewsGiveNoPictureAndKeepTheStandardIcon) {
    std::vector<unsigned char> noise(4096);
    unsigned state = 12345u;
    for (unsigned char& b : noise) {
        // A linear congruential generator with a fixed seed gives the same noise on each run;
        // unsigned overflow simply wraps. The byte is taken from bit 16 upwards because the low
        // bits of such a generator repeat quickly.
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 16);
    }
    const std::vector<unsigned char> png = Png(40, 20);
    // The first half keeps a correct signature and header, so a decoder starts on it and runs out
    // of data.
    std::vector<unsigned char> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    // A PNG header declaring 2^31 - 1 pixels square, with nothing after it.
    std::vector<unsigned char> huge(png.begin(), png.begin() + 33);
    // The signature takes 8 bytes, the chunk length 4 and the chunk type 4, so the width starts at
    // byte 16 and the height at byte 20. Both are big-endian: 7f ff ff ff is 2^31 - 1. The 33
    // bytes kept are the signature and the whole header chunk.
    for (int k : {16, 20}) {
        huge[static_cast<std::size_t>(k)] = 0x7f;
        huge[static_cast<std::size_t>(k) + 1] = huge[static_cast<std::size_t>(k) + 2] =
            huge[static_cast<std::size_t>(k) + 3] = 0xff;
    }
    // Pictures that decode but draw nothing at icon size (found by fuzzing):
    // a 40 x 2 bitmap and a 1 x 85 grey map.
    const std::string thinBitmap = std::string("P4\n40 2\n") + std::string(10, '\xff');
    // Both maps are complete: 85 pixels of one byte here, and above 40 pixels packed into 5 bytes
    // a row, 10 for two rows.
    const std::string thinGrey = std::string("P5\n1 85\n255\n") + std::string(85, '\x80');
    const std::vector<std::vector<unsigned char>> images = {
        noise, cut, huge, {0x89}, {thinBitmap.begin(), thinBitmap.end()}, {thinGrey.begin(), thinGrey.end()}};
    int index = 0;
    for (const auto& bytes : images) {
        SCOPED_TRACE(index);
        BrokenPreviews service;
        service.image = bytes;
        // A leading surrogate followed by a plain letter instead of its partner, three UTF-16
        // units in all.
        service.text = std::u16string(u"a") + char16_t(0xD800) + u"b";
        ZorFileIconProvider provider(&service);
        // A file of its own each time: the provider keeps one entry per path.
        const QString file = path("steel.mat") + QString::number(index++);
        ZorFileIconProvider::Entry entry;
        // The entry is delivered even though it has no picture; a bad picture is not a failed
        // request.
        ASSERT_TRUE(provider.entryFor(QFileInfo(file), entry));
        EXPECT_TRUE(entry.pixmap.isNull());
        EXPECT_TRUE(entry.icon.isNull());
        // Still three units: the lone surrogate is neither dropped nor merged with the letter
        // behind it.
        EXPECT_EQ(entry.text.size(), 3);
        // The standard answer (here, offscreen and without an icon theme, none).
        EXPECT_EQ(provider.icon(QFileInfo(file)).isNull(), QFileIconProvider().icon(QFileInfo(file)).isNull());
    }
}
