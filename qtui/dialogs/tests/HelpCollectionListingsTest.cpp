// The binding tables the dialogs' tests share, against the help collection
// the build writes: each dialog's page holds a paragraph for every name its
// table binds (the tables kept beside a single dialog's test are checked
// there).
#include <gtest/gtest.h>

#include <vector>

#include "qtui/dialogs/tests/CmdDlgControlPointsBindings.h"
#include "qtui/dialogs/tests/CmdDlgExplorerBindings.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/CmdDlgOptionsTables.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/dialogs/tests/commands/CmdDlgEDFDialogTables.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"

namespace {

// The list is kept by hand: a table left out of it is not checked by this test, so a new dialog's
// table has to be added here.
TEST(HelpCollectionListings, TheAnalysisAndFileDialogsTablesHaveTheirParagraphs)
{
    // Called first in each of the three tests, so none of them relies on another having run before
    // it.
    CmdDlgHand::App();
    using namespace CmdDlgBindings;
    for (const DialogTable& table :
         {SectionDialogTable(), DynSectionDialogTable(), CurvatureDialogTable(), ConnectCheckerDialogTable(),
          DeviationDialogTable(), SplitlinesDialogTable(), InflectionsDialogTable(), ReflectionsDialogTable(),
          TopologyDialogTable(), DistanceDialogTable(), HighlightsDialogTable(), HighlightsLiteDialogTable(),
          ExportEDFDialogTable(), ImportEDFDialogTable()}) {
        QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(table);
    }
}

TEST(HelpCollectionListings, TheOptionsDialogsTablesHaveTheirParagraphs)
{
    CmdDlgHand::App();
    // The table is the only argument here, while the next test passes the page's name beside bare
    // rows.
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(CmdDlgOptionsTables::LiteTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(CmdDlgOptionsTables::GeneralPageTable());
}

TEST(HelpCollectionListings, TheControlPointsAndExplorerTablesHaveTheirParagraphs)
{
    CmdDlgHand::App();
    QtHelpCollectionCheck::ExpectEveryNameHasItsAnchor<CmdDlgControlPointsTable::Row>(
        "CmdDlgControlPoints", CmdDlgControlPointsTable::Rows(), [](const CmdDlgControlPointsTable::Row& row) {
            // True only for rows whose need is Direction; the predicate reads nothing else of the
            // row.
            return row.need == CmdDlgControlPointsTable::Need::Direction;
        });
    // No predicate is passed here, so no row of this table is singled out, and the row type is
    // deduced from what Rows() returns.
    QtHelpCollectionCheck::ExpectEveryNameHasItsAnchor("CmdDlgExplorer", CmdDlgExplorerTable::Rows());
}

}  // namespace
