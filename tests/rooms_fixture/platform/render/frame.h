// Stands for the renderer's draw data.
#pragma once
