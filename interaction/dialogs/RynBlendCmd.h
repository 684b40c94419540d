// The blend command: a blend surface between two edge chains on their
// supports. It follows the common pattern of the feature commands: it takes
// over the edited blend's operator (or makes a new `RynBlendOperator` with a
// new parameter list), titles itself, creates its dialog definition
// `RynBlendDlg` and connects. Beyond that it only names its feature type.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"

class HevKrUiDlgFactory;

class RynBlendCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynBlendCmd, HevKrCommand)
    explicit RynBlendCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynBlendCmd() override;

    // "HevKrXBlend" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};
