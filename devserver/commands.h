// The game commands, one function per concern, each listing its commands for the command handler's one
// table.
#pragma once

#include <vector>

#include "devserver/command_kit.h"

namespace devserver {

std::vector<Command> AccountCommands();  // commands_account.cpp
std::vector<Command> PlayCommands();     // commands_play.cpp
std::vector<Command> ShopCommands();     // commands_shop.cpp
std::vector<Command> CardCommands();     // commands_cards.cpp
std::vector<Command> MailCommands();     // commands_mail.cpp
std::vector<Command> EventCommands();    // commands_events.cpp

}  // namespace devserver
