#pragma once

void detect_collisions();
