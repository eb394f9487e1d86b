// The program entry wires the layers together; the start-up sequence lives in the ui layer.
int main()
{
    return 0;
}
