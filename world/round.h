#pragma once

void setup_round();
void end_round();
