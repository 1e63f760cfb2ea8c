#pragma once

// The enumerations of the records' members. Each is held, read and written
// as a 32-bit integer, so its underlying type is fixed to int: any value a
// document carries is a valid value of the type, named or not, and is kept
// as it came.

namespace qvcore {

// The steps of a parent order's life in the algorithm's task flow.
enum ETaskFlowOperation : int {
    TASK_FLOW_NEW = 0,       // received, not started
    TASK_FLOW_START = 1,     // the algorithm is working it
    TASK_FLOW_PAUSE = 2,     // paused by the operator
    TASK_FLOW_RESUME = 3,    // resumed after a pause
    TASK_FLOW_MODIFY = 4,    // its parameters changed
    TASK_FLOW_CANCEL = 5,    // cancelled, child orders being withdrawn
    TASK_FLOW_FINISH = 6,    // filled or expired
    TASK_FLOW_REJECT = 7     // refused before it started
};

// How an order is traded.
enum EOrderType : int {
    ORDER_TYPE_UNKNOWN = -1,  // not yet known
    ORDER_TYPE_NORMAL = 0,    // ordinary (manual) trading
    ORDER_TYPE_ALGO = 1,      // an algorithm trades it
    ORDER_TYPE_GROUP = 2,     // part of a group (basket) trade
    ORDER_TYPE_T0 = 3         // intraday round trip
};

// The kind of account a broker keeps.
enum EQVBrokerType : int {
    BROKER_TYPE_UNKNOWN = 0,
    BROKER_TYPE_STOCK = 1,    // cash equities
    BROKER_TYPE_CREDIT = 2,   // margin trading and securities lending
    BROKER_TYPE_FUTURE = 3,
    BROKER_TYPE_OPTION = 4
};

// What a group trade does with each instrument.
enum EOperationType : int {
    OPERATION_BUY = 0,
    OPERATION_SELL = 1,
    OPERATION_MARGIN_BUY = 2,    // buy on margin
    OPERATION_SHORT_SELL = 3,    // sell borrowed securities
    OPERATION_BUY_TO_COVER = 4   // buy back borrowed securities
};

// How a group trade prices each instrument's orders.
enum EPriceType : int {
    PRICE_LIMIT = 0,     // the given price
    PRICE_MARKET = 1,
    PRICE_LAST = 2,      // the last traded price
    PRICE_BEST_BID = 3,
    PRICE_BEST_ASK = 4
};

}  // namespace qvcore
