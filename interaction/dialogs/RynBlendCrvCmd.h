// The blend-curve command: a curve joining an end of one curve to an end of
// another, with tension and curvature per end and an overcrowning
// direction. It follows the common pattern of the feature commands: it takes
// over the edited blend curve's operator (or makes a new
// `RynBlendCrvOperator` with a new parameter list), titles itself, creates
// its dialog definition `RynBlendCrvDlg` and connects.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"

class HevKrUiDlgFactory;

class RynBlendCrvCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynBlendCrvCmd, HevKrCommand)
    explicit RynBlendCrvCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynBlendCrvCmd() override;

    // "HevKrXBlendCrv" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};
