// The fixture of the tests that run the surface offset, extrapolation and
// conversion commands with the full Qt dialog factory: the feature creator
// makes their real operators (with their parameter lists, which the
// controllers link), and the creator installed before comes back after the
// test. The running command is ended by its name.
#pragma once

#include "features/other/RynConvertOperator.h"
#include "features/other/RynExtrapolationOperator.h"
#include "features/other/RynOffsetOperator.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace QtSurfaceCommandTest {

template <class Command>
class Fixture : public QtDialogCommandTest::QtCommandDialogFixture<Command> {
protected:
    explicit Fixture(const char16_t* commandName) : m_commandName(commandName) {}

    void SetUp() override
    {
        QtDialogCommandTest::QtCommandDialogFixture<Command>::SetUp();
        using FeatureCommandTest::MakeOperator;
        this->UseOperators({
            {u"HevKrOffset", 0, nullptr, MakeOperator<RynOffsetOperator>},
            {u"HevKrConvert", 0, nullptr, MakeOperator<RynConvertOperator>},
            {u"HevKrXExtrapolation", 0, nullptr, MakeOperator<RynExtrapolationOperator>},
        });
    }
    void TearDown() override
    {
        this->m_command.Reset();
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(m_commandName), true);
        zh::App::RunIdle();
        this->RestoreFeatureCreator();
        QtDialogCommandTest::QtCommandDialogFixture<Command>::TearDown();
    }

    // Starts the command; answers its Qt dialog of the class, or null.
    template <class Dialog>
    Dialog* Start()
    {
        this->m_command = this->template StartWith<Command>(m_commandName, this->m_factory);
        return this->m_command ? QtDialogCommandTest::QtDialogOf<Dialog>(this->m_command->GetDialog()) : nullptr;
    }

    template <class W>
    static W* Child(const QWidget* qt, const char* name)
    {
        return qt->findChild<W*>(QString::fromLatin1(name));
    }

private:
    const char16_t* m_commandName;
};

}  // namespace QtSurfaceCommandTest
