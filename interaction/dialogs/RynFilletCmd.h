// The surface fillet and the edge fillet commands. They share one base, one
// operator family (made as revision 220 with the command's type) and one
// controller; the type picks the dialog definition, the message table, the
// feature type and the operator's mode.
#pragma once

#include <memory>

#include "interaction/commands/HevKrCommand.h"

class HevKrUiDlgFactory;

class RynFilletCmdBase : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynFilletCmdBase, HevKrCommand)
    ~RynFilletCmdBase() override;

    // Runs the base activation; a "CommandStatus" of 0 or more passes through
    // 1 (with its dependants updated as from the dialog) and ends at 0.
    void Activate() override;
    // Writes the command's type into the feature's "FilletCmdType".
    void CreateFeature() override;
    // "HevKrXEdgeFillet" for the edge fillet, else "HevKrXFillet", into both.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;

    // 0 surface fillet, 1 edge fillet; fixed for the command's life.
    int GetFilletCmdType() const { return m_filletCmdType; }

protected:
    RynFilletCmdBase(int type);
    // Takes over the edited fillet's operator or makes a new one, titles the
    // command, creates the dialog definition and connects.
    void Construct(const std::shared_ptr<HevKrUiDlgFactory>& factory);

private:
    int m_filletCmdType;
};

class RynFilletCmd : public RynFilletCmdBase {
    HEVKR_DECLARE_CLASS(RynFilletCmd, RynFilletCmdBase)
    explicit RynFilletCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynFilletCmd() override;
};

class RynEdgeFilletCmd : public RynFilletCmdBase {
    HEVKR_DECLARE_CLASS(RynEdgeFilletCmd, RynFilletCmdBase)
    explicit RynEdgeFilletCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynEdgeFilletCmd() override;
};
