#include "zorhost/OpenProgress.h"

#include <QProgressDialog>
#include <QString>

#include <algorithm>
#include <cmath>

#include "framework/HevKrUserFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/ui/zh_input.h"

namespace zorhost {

OpenProgress::OpenProgress(QWidget* parent, int minimumMs) : m_parent(parent), m_minimumMs(minimumMs) {}

OpenProgress::~OpenProgress() = default;

bool OpenProgress::Tell(const std::u16string& path, double fraction, bool canStop)
{
    if (!std::isfinite(fraction)) fraction = 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // A fraction that goes back, or another file, is the start of another open.
    if (path != m_path || fraction < m_last) {
        m_window.reset();
        m_printed = -1;
    }
    if (!m_window) m_cancellable = true;
    m_path = path;
    m_last = fraction;
    // The name as the file system gave it, printable.
    const std::string file = HevKrPrintableName(path);
    const bool ended = fraction >= 1.0;
    bool goOn = true;
    if (m_historyOnly || zh::MacroRuns()) {
        m_window.reset();
        PrintTenths(file, fraction);
    } else {
        if (!m_window) {
            m_window = std::make_unique<QProgressDialog>(QString::fromStdString("Reading " + file),
                                                         QStringLiteral("Cancel"), 0, 100, m_parent);
            m_window->setWindowTitle(QStringLiteral("Open"));
            m_window->setWindowModality(Qt::WindowModal);
            m_window->setAutoReset(false);
            m_window->setAutoClose(false);
            m_window->setMinimumDuration(m_minimumMs);
            m_window->setValue(0);  // the minimum duration counts from here
        }
        // Past the check the open document is given up: a Cancel then could
        // not keep it, so none is offered.
        if (!canStop && m_cancellable) {
            m_window->setCancelButton(nullptr);
            m_window->resize(m_window->sizeHint());
            m_cancellable = false;
        }
        m_window->setValue(static_cast<int>(std::floor(100.0 * fraction)));
        goOn = !canStop || !m_window->wasCanceled();
    }
    if (ended || !goOn) {
        m_window.reset();
        m_path.clear();
        m_last = -1.0;
    }
    return goOn;
}

void OpenProgress::PrintTenths(const std::string& file, double fraction)
{
    const int tenth = static_cast<int>(std::floor(10.0 * fraction));
    for (int t = m_printed + 1; t <= tenth; ++t) RhinoApp().Print("Reading \"%s\" %d %%\n", file.c_str(), 10 * t);
    m_printed = std::max(m_printed, tenth);
}

}  // namespace zorhost
