/*
 * Declares one factory per command, each passing ownership to its caller; the forward declaration
 * is enough here, but code that destroys a returned Command needs the full class.
 */
#pragma once

#include <memory>

class Command;

std::unique_ptr<Command> MakeShowCommand();
std::unique_ptr<Command> MakeEncodeCommand();
std::unique_ptr<Command> MakeImageCommand();
std::unique_ptr<Command> MakeListCommand();
std::unique_ptr<Command> MakeDoctorCommand();
std::unique_ptr<Command> MakeProgramCommand();
std::unique_ptr<Command> MakeReadCommand();
std::unique_ptr<Command> MakeVerifyCommand();
std::unique_ptr<Command> MakeDiffCommand();
std::unique_ptr<Command> MakeAuditCommand();
std::unique_ptr<Command> MakeCheckSwipeCommand();
