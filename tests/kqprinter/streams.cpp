#include "streams.h"

#include "app/autodisconnect.h"
#include "df/blackmarkcommands.h"
#include "lef/ledcommands.h"
#include "nvl/nvlogo.h"
#include "service/basiccommands.h"
#include "service/codepagecommands.h"
#include "service/optioncommands.h"

QByteArray mixedCommandStream() {
    return autoDisconnectCommand(5) + densityCommand(2) + QByteArray::fromHex("100401") +
           serialRateCommand("3") +
           blackMarkOffsetCommand(BlackMarkPosition::CutTear, FeedDirection::Backward, blackMarkOffset(0.7)) +
           printTestCommand(1, 36) + ledAmountCommand("12.50") + QByteArray::fromHex("1B76") +
           nvLogoClearCommand() + cutTearDemoCommand() + beeperPromptCommand(3, 2) + printHCommand();
}
