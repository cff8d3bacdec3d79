-- Orders of one customer, newest first.
SELECT id, placed, total
FROM orders
WHERE customer = ?
ORDER BY placed DESC;
