// analysis3d: the finite-element analysis of three-dimensional models.
int main() { return 0; }
