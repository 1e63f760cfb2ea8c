// Builds against the installed headers and libraries only.
#include <qvcore/QVAlgoStructs.h>

#include <iostream>

int main()
{
    qvcore::regist_QVAlgoStructs();
    qvcore::CSingleOrder order;
    std::cout << "key: " << order.getKey() << std::endl;
    return 0;
}
