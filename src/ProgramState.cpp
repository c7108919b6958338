/*
 * Defines the program-wide login settings and rotation position, which start from their member
 * defaults.
 */
#include "ProgramState.h"

TLoginSettings LoginSettings;
TRotationState RotationState;
// Null until assigned, so nothing may dereference it before then.
PasswordLoader* LoginPassword = nullptr;
