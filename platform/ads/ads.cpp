// The advert service arrives with the adverts; this keeps the ads room a library of its own.
