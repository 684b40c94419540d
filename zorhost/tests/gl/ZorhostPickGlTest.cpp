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

#include <QApplication>
#include <QImage>
#include <QOpenGLWidget>

#include <string>
#include <vector>

#include "OrvaneFilletChild.h"
#include "ZorhostGlEnvironment.h"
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

[[noreturn]] void RepickAndCancelChild(const QString& model)
{
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        report.Check(qobject_cast<QOpenGLWidget*>(run.Top()) != nullptr, "the Top view is an OpenGL view");
        const QImage before = ZpgPicture(run.Top());
        report.Check(!before.isNull(), "a picture of the view before the command");
        QImage preview;
        std::vector<std::string> prompts;
        run.Run("ZorFillet",
                zhtest::Steps({zhtest::PickFloorAndPost(run, prompts, zhtest::PickBy::Click),
                               {
                 {"both surfaces given: the preview",
                  [&] {
                      if (run.Waiting()) return false;
                      report.Check(!zhtest::NamedShown(run.Doc(), "Floor") && !zhtest::NamedShown(run.Doc(), "Post"),
                                   "the preview hides both supports");
                      preview = ZpgPicture(run.Top());
                      zhtest::ClickBoxLater(report, "selectionSurface1");
                      return true;
                  }},
                 {"the first surface asked for again",
                  [&] {
                      if (!run.Waiting() || run.Prompt() != prompts[0]) return false;
                      report.Check(zhtest::NamedShown(run.Doc(), "Floor"), "the floor shows again while it is picked anew");
                      run.Key(Qt::Key_Escape);
                      return true;
                  }},
                 zhtest::PressWhenDone(run, report, "Escape in the view ends the pick", "Cancel")}}));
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
    if (!zhtest::UseSoftwareGlOnX()) return 1;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
