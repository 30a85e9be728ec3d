// A core header that reaches up into the renderer: the room check must refuse it.
#pragma once
#include "platform/core/object.h"
#include "platform/render/frame.h"
