// A world source that calls into flow through a declaration of its own: no
// include shows it, so only the link can refuse it.
void main_loop();

void wrong_way_call() { main_loop(); }
