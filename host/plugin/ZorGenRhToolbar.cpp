#include "host/plugin/ZorGenRhToolbar.h"

#include "framework/HevKrUserFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <map>
#include <memory>
#include <string>

#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkCommand.h"
#include "platform/host/ui/zh_file_choice.h"
#include "qtui/app/ZorGenRhToolbarTr.h"
#include "qtui/app/ZorQAction.h"
#include "qtui/app/ZorQtResources.h"
#include "qtui/app/ZorUiDlgParentWidget.h"

namespace {

// Identifies a generated file; the same in every file.
const char* const kRuiFileGuid = "b6f0d3a2-4c1e-4e57-9a38-7d2c5e91f04b";
const int kRuiCellsPerRow = 16;

QUuid RuiNamespace() {
    const ON_UUID id = GetPlugInUuid();
    return QUuid(id.Data1, id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4],
                 id.Data4[5], id.Data4[6], id.Data4[7]);
}

QString RuiGuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

QString RuiGuid(const QUuid& nameSpace, const QString& text) {
    return RuiGuidText(QUuid::createUuidV3(nameSpace, text.toUtf8()));
}

// Captions, names and scripts go into element text and attribute values.
QString RuiEscaped(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return out;
}

struct RuiMacro {
    int index = -1;  // -1: no macro
    QString guid;
    QString bitmapGuid;
    QString caption;
    QString script;
};

struct RuiButton {
    RuiMacro left;
    RuiMacro right;
};

struct RuiToolbar {
    QString name;
    QString guid;
    std::vector<RuiButton> buttons;
};

struct RuiStrip {
    const char* name;
    int cell;
    QImage image;
};

class RuiBuilder {
public:
    RuiBuilder(const std::vector<ZorCreateCmdCatList::Category>& categories) : m_ns(RuiNamespace()) {
        size_t items = 0;
        for (const ZorCreateCmdCatList::Category& record : categories) {
            items += record.items.size();
        }
        const int rows = static_cast<int>((2 * items) / kRuiCellsPerRow + 1);
        m_strips = {RuiStrip{"small_bitmap", 16, QImage()}, RuiStrip{"normal_bitmap", 24, QImage()},
                    RuiStrip{"large_bitmap", 32, QImage()}};
        for (RuiStrip& strip : m_strips) {
            strip.image = QImage(kRuiCellsPerRow * strip.cell, rows * strip.cell, QImage::Format_ARGB32);
            strip.image.fill(Qt::transparent);
        }
        RuiToolbar& all = m_toolbars[-1];
        all.name = QStringLiteral("All commands");
        all.guid = RuiGuid(m_ns, QStringLiteral("All items"));
        {
            QPainter small(&m_strips[0].image);
            QPainter normal(&m_strips[1].image);
            QPainter large(&m_strips[2].image);
            m_painters = {&small, &normal, &large};
            for (const ZorCreateCmdCatList::Category& record : categories) {
                if (record.category == 0) {
                    continue;
                }
                RuiToolbar& bar = m_toolbars[record.category];
                bar.name = QString::fromStdString(record.displayName);
                bar.guid = RuiGuid(m_ns, bar.name);
                for (const ZorCreateCmdCatList::Item& item : record.items) {
                    RuiButton button;
                    button.left = MacroOf(item.first);
                    button.right = MacroOf(item.second);
                    bar.buttons.push_back(button);
                }
            }
            m_painters = {};
        }
    }

    QByteArray Text() const;

private:
    RuiMacro MacroOf(const ZorCreateCmdCatList::Entry& entry) {
        RuiMacro macro;
        if (!entry.command) {
            return macro;
        }
        macro.index = m_count;
        macro.caption = QString::fromStdString(entry.command->GetCaption());
        macro.script = entry.name.empty() ? QStringLiteral("!ZorStartCommand ") + QString::fromStdString(entry.path)
                                          : QStringLiteral("!") + QString::fromStdString(entry.name);
        macro.guid = RuiGuid(m_ns, macro.caption);
        macro.bitmapGuid = RuiGuid(m_ns, macro.caption + QStringLiteral("Bitmap"));
        const QIcon icon = ZorQAction::iconForPath(QString::fromStdString(entry.command->GetIconPath()));
        if (!icon.isNull()) {
            for (size_t s = 0; s < m_strips.size(); ++s) {
                const int cell = m_strips[s].cell;
                const QRect rect((m_count % kRuiCellsPerRow) * cell, (m_count / kRuiCellsPerRow) * cell, cell, cell);
                icon.paint(m_painters[s], rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
            }
        }
        m_toolbars[-1].buttons.push_back(RuiButton{macro, RuiMacro()});
        ++m_count;
        return macro;
    }

    QUuid m_ns;
    std::vector<RuiStrip> m_strips;
    std::vector<QPainter*> m_painters;
    std::map<int, RuiToolbar> m_toolbars;
    int m_count = 0;
};

QByteArray RuiBuilder::Text() const {
    QString out;
    const QString nl = QStringLiteral("\n");
    const auto line = [&out, &nl](const QString& text) { out += text + nl; };
    std::vector<const RuiToolbar*> shown;
    for (const auto& entry : m_toolbars) {
        if (!entry.second.buttons.empty()) {
            shown.push_back(&entry.second);
        }
    }
    const auto group = [&](const QString& guid, const QString& dock, const QString& active, const QString& text) {
        line(QStringLiteral("    <tool_bar_group guid=\"%1\" dock_bar_guid32=\"00000000-0000-0000-0000-000000000000\" dock_bar_guid64=\"%2\" "
                            "active_tool_bar_group=\"%3\" single_file=\"False\" hide_single_tab=\"False\" "
                            "point_floating=\"109,978\">")
                 .arg(guid, dock, active));
        line(QStringLiteral("      <text>"));
        line(QStringLiteral("        <locale_1031>%1</locale_1031>").arg(RuiEscaped(text)));
        line(QStringLiteral("      </text>"));
    };
    const auto groupItem = [&](const RuiToolbar& bar) {
        line(QStringLiteral("      <tool_bar_group_item guid=\"%1\" major_version=\"1\" minor_version=\"1\">")
                 .arg(RuiGuid(m_ns, bar.name + QStringLiteral("active_tool_bar_group"))));
        line(QStringLiteral("        <text>"));
        line(QStringLiteral("          <locale_1031>Orvane %1</locale_1031>").arg(RuiEscaped(bar.name)));
        line(QStringLiteral("        </text>"));
        line(QStringLiteral("        <tool_bar_id>%1</tool_bar_id>").arg(bar.guid));
        line(QStringLiteral("      </tool_bar_group_item>"));
    };
    const auto dockInfo = [&](const char* visible) {
        line(QStringLiteral("      <dock_bar_info dpi_scale=\"100\" dock_bar=\"False\" docking=\"True\" horz=\"False\" "
                            "visible=\"%1\" floating=\"False\" mru_float_style=\"8192\" bar_id=\"59461\" "
                            "mru_width=\"694\" point_pos=\"0,63\" float_point=\"109,978\" "
                            "rect_mru_dock_pos=\"0,63,1793,102\" dock_location_u=\"59422\" dock_location=\"bottom\" "
                            "float_size=\"145,650\" />")
                 .arg(QLatin1String(visible)));
        line(QStringLiteral("    </tool_bar_group>"));
    };

    line(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    line(QStringLiteral("<RhinoUI major_ver=\"3\" minor_ver=\"0\" guid=\"%1\" plug_in_guid=\"%2\" localize=\"False\" "
                        "default_language_id=\"1033\" dpi_scale=\"100\">")
             .arg(QLatin1String(kRuiFileGuid), RuiGuidText(m_ns)));
    line(QStringLiteral("  <tool_bar_groups>"));
    group(RuiGuid(m_ns, QStringLiteral("OrvaneGroup_guid")), RuiGuid(m_ns, QStringLiteral("OrvaneGroup_dock_bar_guid64")),
          RuiGuid(m_ns, QStringLiteral("OrvaneGroup_active_tool_bar_group")), QStringLiteral("Orvane"));
    for (const RuiToolbar* bar : shown) {
        groupItem(*bar);
    }
    dockInfo("True");
    for (const RuiToolbar* bar : shown) {
        group(RuiGuid(m_ns, bar->name + QStringLiteral("guid")), RuiGuid(m_ns, bar->name + QStringLiteral("dock_bar_guid64")),
              RuiGuid(m_ns, bar->name + QStringLiteral("active_tool_bar_group")), QStringLiteral("Orvane ") + bar->name);
        groupItem(*bar);
        dockInfo("False");
    }
    line(QStringLiteral("  </tool_bar_groups>"));

    line(QStringLiteral("  <tool_bars>"));
    for (const RuiToolbar* bar : shown) {
        line(QStringLiteral("    <tool_bar guid=\"%1\">").arg(bar->guid));
        line(QStringLiteral("      <text>"));
        line(QStringLiteral("        <locale_1031>Orvane %1</locale_1031>").arg(RuiEscaped(bar->name)));
        line(QStringLiteral("      </text>"));
        for (const RuiButton& button : bar->buttons) {
            line(QStringLiteral("      <tool_bar_item guid=\"%1\">")
                     .arg(RuiGuid(m_ns, button.left.caption + QStringLiteral("Button"))));
            if (button.left.index >= 0) {
                line(QStringLiteral("        <left_macro_id>%1</left_macro_id>").arg(button.left.guid));
            }
            if (button.right.index >= 0) {
                line(QStringLiteral("        <right_macro_id>%1</right_macro_id>").arg(button.right.guid));
            }
            line(QStringLiteral("      </tool_bar_item>"));
        }
        line(QStringLiteral("    </tool_bar>"));
    }
    line(QStringLiteral("  </tool_bars>"));

    // The macros of "All commands", in order; its buttons' empty right
    // macros are passed over.
    std::vector<const RuiMacro*> macros;
    for (const RuiButton& button : m_toolbars.at(-1).buttons) {
        for (const RuiMacro* m : {&button.left, &button.right}) {
            if (m->index >= 0) {
                macros.push_back(m);
            }
        }
    }
    line(QStringLiteral("  <macros>"));
    for (const RuiMacro* m : macros) {
        const QString caption = RuiEscaped(m->caption);
        line(QStringLiteral("    <macro_item guid=\"%1\" bitmap_id=\"%2\">").arg(m->guid, m->bitmapGuid));
        for (const char* element : {"text", "tooltip", "button_text"}) {
            line(QStringLiteral("      <%1>").arg(QLatin1String(element)));
            line(QStringLiteral("        <locale_1031>%1</locale_1031>").arg(caption));
            line(QStringLiteral("      </%1>").arg(QLatin1String(element)));
        }
        line(QStringLiteral("      <script>%1</script>").arg(RuiEscaped(m->script)));
        line(QStringLiteral("    </macro_item>"));
    }
    line(QStringLiteral("  </macros>"));

    line(QStringLiteral("  <bitmaps>"));
    for (const RuiStrip& strip : m_strips) {
        line(QStringLiteral("    <%1 item_width=\"%2\" item_height=\"%2\">")
                 .arg(QLatin1String(strip.name), QString::number(strip.cell)));
        for (const RuiMacro* m : macros) {
            line(QStringLiteral("      <bitmap_item guid=\"%1\" index=\"%2\" />").arg(m->bitmapGuid, QString::number(m->index)));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        strip.image.save(&buffer, "PNG");
        const QByteArray base64 = png.toBase64();
        out += QStringLiteral("      <bitmap>");
        for (int at = 0; at < base64.size(); at += 76) {
            if (at > 0) {
                out += nl;
            }
            out += QString::fromLatin1(base64.mid(at, 76));
        }
        out += QStringLiteral("</bitmap>") + nl;
        line(QStringLiteral("    </%1>").arg(QLatin1String(strip.name)));
    }
    line(QStringLiteral("  </bitmaps>"));
    out += QStringLiteral("</RhinoUI>");
    return out.toUtf8();
}

void RuiReport(const QString& text) { RhinoApp().Print("%s\n", text.toUtf8().constData()); }

ZorToolbarSaveDialog& RuiSaveDialog() {
    static ZorToolbarSaveDialog dialog = [](QWidget* parent, const QString& caption, const QString& folder,
                                            const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr, QFileDialog::Options());
    };
    return dialog;
}

}  // namespace

bool writeRhinoToolbarFile(const QString& fileName, const std::vector<ZorCreateCmdCatList::Category>& categories) {
    EnsureOrvaneResources();
    const QByteArray bytes = RuiBuilder(categories).Text();
    // The name as the user's bytes, printed escaped.
    const QString shown = QString::fromStdString(HevKrPrintableName(QFile::encodeName(fileName).toStdString()));
    // A folder in the file's place would be replaced by nothing sensible,
    // and a pipe or a device by a file.
    const QFileInfo target(fileName);
    if (target.isDir()) {
        RuiReport(ZorGenRhToolbarTr::tr("The toolbar file \"%1\" was not written: the path is a folder.").arg(shown));
        return false;
    }
    if (target.exists() && !target.isFile()) {
        RuiReport(ZorGenRhToolbarTr::tr("The toolbar file \"%1\" was not written: the path is not a regular file.")
                      .arg(shown));
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        RuiReport(ZorGenRhToolbarTr::tr("The toolbar file \"%1\" was not written: %2").arg(shown, reason));
        return false;
    }
    return true;
}

int saveRhinoToolbarFile(const std::vector<ZorCreateCmdCatList::Category>& categories) {
    const QString caption = ZorGenRhToolbarTr::tr("Save rhino toolbar file");
    QString fileName;
    std::string chosen;
    switch (zh::ChooseFileByMacro(caption.toStdString(), chosen)) {
    case zh::FileChoice::Chosen:
        fileName = QString::fromStdString(chosen);
        break;
    case zh::FileChoice::Cancelled:
        return CRhinoCommand::cancel;
    case zh::FileChoice::Person:
        fileName = RuiSaveDialog()(ZorUiQt::UiDlgParentWidget::dialogParent(), caption,
                                QStandardPaths::writableLocation(QStandardPaths::DataLocation), QStringLiteral("*.rui"));
        break;
    }
    if (fileName.isEmpty()) {
        return CRhinoCommand::cancel;
    }
    return writeRhinoToolbarFile(fileName, categories) ? CRhinoCommand::success : CRhinoCommand::failure;
}

int ZorGenerateRhinoToolbars() {
    const HevKrRefPtr<ZorCreateCmdCatList> list = HevKrRefPtr<ZorCreateCmdCatList>::Adopt(new ZorCreateCmdCatList());
    return saveRhinoToolbarFile(list->Categories());
}

ZorToolbarSaveDialog ZorSetToolbarSaveDialog(ZorToolbarSaveDialog dialog) {
    ZorToolbarSaveDialog previous = std::move(RuiSaveDialog());
    RuiSaveDialog() = std::move(dialog);
    return previous;
}
