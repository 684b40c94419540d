// The join commands: the surface join ("Join") joins the picked surfaces,
// the curve join ("CurveJoin") the picked curves or edges, into one object.
// One base command serves both; its join type is fixed when it is made and
// decides the operator a new join gets, the dialog and its controller.
// Editing a join feature takes over its operator whatever join type that
// has, so a feature keeps what it joins even when another join command
// edits it. With "RemoveInput" on, OK deletes the joined inputs of the
// join's kind and keeps the result; a join result is never taken apart
// afterwards ("DisassembleDatum").
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIJoinCtrl;

class RynJoinBaseCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynJoinBaseCmd, HevKrCommand)
    // joinType 1 joins curves, any other value surfaces.
    RynJoinBaseCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory, std::int32_t joinType);
    ~RynJoinBaseCmd() override;

    // "HevKrCurveJoin" for the curve join, else "HevKrJoin", into both
    // outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    bool IsAnalysisCommand() const override { return true; }
    // The join operator's "RemoveInput"; false for an operator of another kind.
    bool RemovesInput() const override;
    // The join operator deletes its inputs of the join's kind; false without
    // a join operator or with "RemoveInput" off.
    bool ReplaceInputObjects(bool beginUndo, bool endUndo) override;

    std::int32_t GetJoinType() const { return m_joinType; }

private:
    void Construct(const std::shared_ptr<HevKrUiDlgFactory>& factory);

    std::int32_t m_joinType = 0;
};

class RynJoinCmd : public RynJoinBaseCmd {
    HEVKR_DECLARE_CLASS(RynJoinCmd, RynJoinBaseCmd)
    explicit RynJoinCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
};

class RynJoinCurveCmd : public RynJoinBaseCmd {
    HEVKR_DECLARE_CLASS(RynJoinCurveCmd, RynJoinBaseCmd)
    explicit RynJoinCurveCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
};

class RynJoinDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynJoinDlg, HevKrUIDialogModel)
    RynJoinDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
               HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
               HevKrCommand* command);
    ~RynJoinDlg() override;

    RynUIJoinCtrl* GetJoinController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};

class RynCurveJoinDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynCurveJoinDlg, HevKrUIDialogModel)
    RynCurveJoinDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                    HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                    const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynCurveJoinDlg() override;

    RynUIJoinCtrl* GetJoinController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
