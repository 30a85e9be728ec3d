// A run behaviour that edits the state by hand: the room check must refuse it.
#include "game/model/cross_scene_state.h"
