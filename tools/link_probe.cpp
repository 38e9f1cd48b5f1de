// Links one layer's library whole, against only the layers below it: a call
// that reaches up, through a declaration written by hand, is left undefined
// and fails the link.  Never run.
int main() { return 0; }
