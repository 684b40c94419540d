// The flange command: a surface strip standing on a curve, usually an edge
// of a support, with a length and an angle at both ends and any number of
// tools between. It follows the common pattern of the feature commands: it
// takes over the edited flange's operator (or makes a new
// `RynFlangeOperator` with a new parameter list), titles itself, creates its
// dialog definition `RynFlangeDlg` and connects.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"

class HevKrUiDlgFactory;

class RynFlangeCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynFlangeCmd, HevKrCommand)
    explicit RynFlangeCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynFlangeCmd() override;

    // "HevKrFlange" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};
