#include "ProgramState.h"

TLoginSettings LoginSettings;
TRotationState RotationState;
