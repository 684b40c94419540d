// The commands that create plain geometry from picked or typed input: a
// surface from points, a curve through points, a curve from control points,
// a circle or arc, a line and a point. They follow the feature shape of the
// feature commands; their dialog definitions run on the dialog window the
// factory gives (the headless one without Qt).
//
// The surface and the two curve commands switch feature creation off: what
// they make is plain geometry, and their dialogs offer only OK and Cancel
// (no Apply, no creation-mode switch, no remove-morphing button). Both curve
// commands share the curve creation operator; each makes it in its own mode
// (0 through the points, 1 from control points) but takes over the operator
// of an edited curve creation whatever its mode.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUI3DPlaneTool;
class HevKrUiDlgFactory;

class RynSurfaceCreationCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynSurfaceCreationCmd, HevKrCommand)
    explicit RynSurfaceCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynSurfaceCreationCmd() override;
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // Every build consumes the picks it makes its surface of. A step or an
    // OK that comes after the build of the last picks (the implicit OK
    // follows its own Apply) keeps that surface instead of building again
    // from none.
    bool Apply(HevKrUIActionEvent& event, bool disassemble, bool final) override;
};

class RynCurveCreationCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynCurveCreationCmd, HevKrCommand)
    explicit RynCurveCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynCurveCreationCmd() override;
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynCurveCreationCvCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynCurveCreationCvCmd, HevKrCommand)
    explicit RynCurveCreationCvCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynCurveCreationCvCmd() override;
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynArcCreationCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynArcCreationCmd, HevKrCommand)
    explicit RynArcCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynArcCreationCmd() override;
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynLineCreationCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynLineCreationCmd, HevKrCommand)
    explicit RynLineCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynLineCreationCmd() override;
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynPointCreationCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynPointCreationCmd, HevKrCommand)
    explicit RynPointCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynPointCreationCmd() override;
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

// The common dialog definition of the creation commands: its controller
// over the operator's list, its presenter, and the 3D tools of its rows.
class RynCreationDlgBase : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynCreationDlgBase, HevKrUIDialogModel)
    RynCreationDlgBase(const std::string& name, const HevKrWString& title, bool editMode);
    ~RynCreationDlgBase() override;

    bool HasQtDialog() const { return m_hasQtDialog; }
    // The button flags the presenter was given.
    int GetButtonFlags() const { return m_buttonFlags; }
    // The direction tool, while the dialog's element tree holds one.
    HevKrUI3DPlaneTool* FindDirectionTool() const;

protected:
    // Presenter, settings, tools and the end of the set-up, in that order.
    void Present(const std::shared_ptr<HevKrUiDlgFactory>& factory, const std::string& messageTable,
                 const char* iconFile, const char* formName, int buttonFlags, const char16_t* directionValue);
    // The direction tool made by Present; null without one.
    HevKrRefPtr<HevKrUI3DPlaneTool> m_madeDirectionTool;

private:
    bool m_hasQtDialog = false;
    int m_buttonFlags = 0;
};

class RynSurfaceCreationDlg : public RynCreationDlgBase {
    HEVKR_DECLARE_CLASS(RynSurfaceCreationDlg, RynCreationDlgBase)
    RynSurfaceCreationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                          HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                          const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynSurfaceCreationDlg() override;
};

class RynCurveCreationDlg : public RynCreationDlgBase {
    HEVKR_DECLARE_CLASS(RynCurveCreationDlg, RynCreationDlgBase)
    RynCurveCreationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                        HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                        const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynCurveCreationDlg() override;
};

class RynCurveCreationCvDlg : public RynCreationDlgBase {
    HEVKR_DECLARE_CLASS(RynCurveCreationCvDlg, RynCreationDlgBase)
    RynCurveCreationCvDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                          HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                          const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynCurveCreationCvDlg() override;
};

// The arc and the line keep their direction tool referenced for their
// whole life and let it go before the base's destruction.
class RynArcCreationDlg : public RynCreationDlgBase {
    HEVKR_DECLARE_CLASS(RynArcCreationDlg, RynCreationDlgBase)
    RynArcCreationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                      HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                      const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynArcCreationDlg() override;
    HevKrUI3DPlaneTool* GetDirectionTool() const { return m_directionTool.Get(); }

private:
    HevKrRefPtr<HevKrUI3DPlaneTool> m_directionTool;
};

class RynLineCreationDlg : public RynCreationDlgBase {
    HEVKR_DECLARE_CLASS(RynLineCreationDlg, RynCreationDlgBase)
    RynLineCreationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynLineCreationDlg() override;
    HevKrUI3DPlaneTool* GetDirectionTool() const { return m_directionTool.Get(); }

private:
    HevKrRefPtr<HevKrUI3DPlaneTool> m_directionTool;
};

class RynPointCreationDlg : public RynCreationDlgBase {
    HEVKR_DECLARE_CLASS(RynPointCreationDlg, RynCreationDlgBase)
    RynPointCreationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                        HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                        const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynPointCreationDlg() override;
};
