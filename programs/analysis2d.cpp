// analysis2d: the finite-element analysis of two-dimensional models.
int main() { return 0; }
