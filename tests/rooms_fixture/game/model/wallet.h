// A model header that reaches up into the flow: the room check must refuse it.
#pragma once
#include "game/flow/exits.h"
