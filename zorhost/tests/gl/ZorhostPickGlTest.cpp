// The fillet's supports picked in zorhost's OpenGL view as a person picks
// them, under xvfb-run with Mesa's software renderer: a click on the floor
// and Enter typed in the view, a click on the post and Enter, the preview;
// then a click on the Surface1 box to pick the floor anew, Escape typed in
// the view, and Cancel. The view after Cancel must show what it showed
// before the command, against the picture taken at the start: both
// supports drawn, neither hidden by the preview nor left highlighted by the
// picks. The same renderer draws the same scene the same way within one
// run, so the pictures must agree but for a few pixels (a highlight left on
// the picked faces changes some hundreds of the view's 160,000). Without a
// display it fails.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QOpenGLWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>

#include "OrvaneFilletChild.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneGoldenImage.h"

namespace {

// Of the pixels, the share that must agree (each channel within 16).
constexpr double kZpgShareAlike = 0.9999;

QImage ZpgPicture(QWidget* view)
{
    auto* gl = qobject_cast<QOpenGLWidget*>(view);
    if (gl == nullptr) return QImage();
    gl->update();
    QApplication::processEvents();
    return gl->grabFramebuffer();
}

bool ZpgShown(CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* object : doc.ObjectTable()) {
        if (object != nullptr && !object->IsDeleted() && object->Attributes().Name().ToUtf8() == name) {
            return object->IsVisible();
        }
    }
    return false;
}

void ZpgClickBoxLater(zhtest::ChildReport& report, const char* name)
{
    QAbstractItemView* box = nullptr;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() == QLatin1String(name)) box = qobject_cast<QAbstractItemView*>(w);
    }
    report.Check(box != nullptr && box->isVisible(), std::string("the box ") + name + " shows");
    if (box == nullptr) return;
    QTimer::singleShot(0, box, [box] {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, box->viewport()->rect().center());
    });
}

[[noreturn]] void RepickAndCancelChild(const QString& model)
{
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        report.Check(qobject_cast<QOpenGLWidget*>(run.Top()) != nullptr, "the Top view is an OpenGL view");
        const QImage before = ZpgPicture(run.Top());
        report.Check(!before.isNull(), "a picture of the view before the command");
        QImage preview;
        std::string firstPrompt;
        run.Run("ZorFillet",
                {{"the first surface asked for",
                  [&] {
                      if (!run.Waiting()) return false;
                      firstPrompt = run.Prompt();
                      run.Click(zhtest::FloorPoint());
                      return true;
                  }},
                 {"the floor clicked",
                  [&] {
                      run.Key(Qt::Key_Return);
                      return true;
                  }},
                 {"Enter in the view: the second surface asked for",
                  [&] {
                      if (!run.Waiting() || run.Prompt() == firstPrompt) return false;
                      run.Click(zhtest::PostPoint());
                      return true;
                  }},
                 {"the post clicked",
                  [&] {
                      run.Key(Qt::Key_Return);
                      return true;
                  }},
                 {"both surfaces given: the preview",
                  [&] {
                      if (run.Waiting()) return false;
                      report.Check(!ZpgShown(run.Doc(), "Floor") && !ZpgShown(run.Doc(), "Post"),
                                   "the preview hides both supports");
                      preview = ZpgPicture(run.Top());
                      ZpgClickBoxLater(report, "selectionSurface1");
                      return true;
                  }},
                 {"the first surface asked for again",
                  [&] {
                      if (!run.Waiting() || run.Prompt() != firstPrompt) return false;
                      report.Check(ZpgShown(run.Doc(), "Floor"), "the floor shows again while it is picked anew");
                      run.Key(Qt::Key_Escape);
                      return true;
                  }},
                 {"Escape in the view ends the pick",
                  [&] {
                      if (run.Waiting()) return false;
                      report.Check(zh::RunMacro("dialog Cancel\n", "test"), "dialog Cancel taken");
                      return true;
                  }}});
        const QImage after = ZpgPicture(run.Top());
        const orvane_golden::ImageDifference same = orvane_golden::CompareImages(after, before);
        if (!same.sameSize || same.shareWithin < kZpgShareAlike) {
            const QString out = orvane_golden::FailureFolder();
            before.save(out + "/repick-cancel.before.png");
            after.save(out + "/repick-cancel.after.png");
            if (!same.image.isNull()) same.image.save(out + "/repick-cancel.diff.png");
            report.Check(false, "after Cancel the view is not as before the command (" +
                                    std::to_string(same.shareWithin) + " of the pixels alike, mean difference " +
                                    std::to_string(same.mean) + "); the pictures are in " + out.toStdString() +
                                    "/repick-cancel.*.png");
        }
        report.Check(orvane_golden::CompareImages(preview, before).shareWithin < kZpgShareAlike,
                     "the preview changes the view (else the comparison above tells nothing)");
    }
    report.Finish();
}

TEST(ZorhostPickGl, AfterARepickAndCancelTheViewIsAsBeforeTheCommand)
{
    zhtest::ExpectFilletChildPasses(RepickAndCancelChild);
}

}  // namespace

// The environment of the OpenGL tests, set before Qt starts: the X platform
// on the display xvfb-run gives, Mesa's software renderer, no scaling.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    qputenv("GALLIUM_DRIVER", "llvmpipe");
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display: run under xvfb-run\n");
        return 1;
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
